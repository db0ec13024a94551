/*
 * Shows the version record in a dialog and writes one of two copies back when it closes.
 * Validators tie the controls to editData, a copy of the singleton's data, while commitData starts
 * as the values passed in. Accepting reads the controls into editData and copies that over
 * commitData; cancelling skips both steps. Either way ends in onClose, which stores commitData in
 * the singleton and destroys the window.
 */
#include "gui/MainDialog.h"

#include <string>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/SemVer.h"
#include "gui/CounterValidator.h"
#include "gui/wxStringValidator.h"
#include "version.h"

namespace gui {

namespace {

constexpr int minimumWidth = 300;

wxString dialogTitle() {
    // The size goes along, so the conversion does not rely on a terminating zero byte.
    return "Vernick - v." + wxString::FromUTF8(version::fullVersion.data(), version::fullVersion.size());
}

}  // namespace

// The two copies may differ from the start. With a build of 20 in values and 21 in the record, the
// dialog shows 20 as plain text above an editable 21; OK commits the 21, Cancel puts the 20 back.
MainDialog::MainDialog(const core::semver::VersionData& values)
    : wxDialog(nullptr, wxID_ANY, dialogTitle()), commitData(values), editData(core::semver::SemVer::instance()->data) {
    // Created in focus order: the identity fields, the counters, then the buttons.
    wxWindow* const identityLabels[] = {createLabel("Company name :"), createLabel("Product name :"),
                                        createLabel("Copyright :")};
    wxTextCtrl* const companyField = createTextField(&editData.companyName);
    wxWindow* const identityFields[] = {companyField, createTextField(&editData.productName),
                                        createTextField(&editData.copyright)};
    wxWindow* const numberLabels[] = {createLabel("Major"), createLabel("Minor"), createLabel("Patch"),
                                      createLabel("Build")};
    wxWindow* const loadedCounters[] = {
        new wxStaticText(this, wxID_ANY, std::to_string(commitData.major)),
        new wxStaticText(this, wxID_ANY, std::to_string(commitData.minor)),
        new wxStaticText(this, wxID_ANY, std::to_string(commitData.patch)),
        new wxStaticText(this, wxID_ANY, std::to_string(commitData.build)),
    };
    // The kind of control is chosen from the counter's value at this moment, so editData must
    // already be filled. The numbers themselves appear only with TransferDataToWindow below.
    wxWindow* const counters[] = {
        CounterValidator::createControl(this, &editData.major),
        CounterValidator::createControl(this, &editData.minor),
        CounterValidator::createControl(this, &editData.patch),
        CounterValidator::createControl(this, &editData.build),
    };
    auto* line = new wxStaticLine(this, wxID_ANY);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(layIdentityGrid(identityLabels, identityFields), 0, wxEXPAND | wxALL, 5);
    top->Add(line, 0, wxEXPAND | wxALL, 5);
    top->Add(layNumberGrid(numberLabels, loadedCounters, counters), 0, wxEXPAND | wxALL, 5);
    // Makes the buttons that FindWindow looks up by their ids below, so it has to come first.
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);
    // The buttons stand where the platform wants them (Cancel first on GTK); the keyboard reaches OK first.
    wxWindow* const ok = FindWindow(wxID_OK);
    wxWindow* const cancel = FindWindow(wxID_CANCEL);
    // OK moves first because Cancel is then placed behind it: the order becomes build counter, OK,
    // Cancel.
    ok->MoveAfterInTabOrder(counters[3]);
    cancel->MoveAfterInTabOrder(ok);

    // A height of -1 keeps the present one here, and sets no least height in the next call.
    SetSize(minimumWidth, -1);
    SetMinSize(wxSize(minimumWidth, -1));

    Bind(wxEVT_CLOSE_WINDOW, &MainDialog::onClose, this);
    // These handlers replace wxDialog's own, which would merely hide a modeless dialog, so that
    // onClose would not run.
    Bind(wxEVT_BUTTON, &MainDialog::onOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &MainDialog::onCancel, this, wxID_CANCEL);

    // A dialog that is never shown gets no init-dialog event: this is the transfer that a silent run reads back.
    TransferDataToWindow();

    Layout();
    Fit();
    // Posted, so it is handled by the event loop and not within the constructor.
    SendSizeEvent(wxSEND_EVENT_POST);

    // The standard buttons take the focus when they are made; typing starts in the company name and replaces
    // it, on Windows too, whose text fields take the focus with the caret before their text.
    companyField->SetFocus();
    companyField->SelectAll();
}

MainDialog::~MainDialog() = default;

void MainDialog::accept() {
    TransferDataFromWindow();  // whatever was transferred is committed
    // Must come before Close, which runs onClose at once, and that reads commitData.
    commitData = editData;
    Close(false);
}

void MainDialog::onClose(wxCloseEvent&) {
    // The application's OnExit takes the record from the singleton after the event loop, so this
    // is how the values get out of the dialog.
    core::semver::SemVer::instance()->data = commitData;
    // Deletion of a dialog waits for idle time, so this handler and an accept() that is still
    // running can return first.
    Destroy();
}

void MainDialog::onOk(wxCommandEvent&) { accept(); }

// Edits are dropped simply because commitData was never touched.
void MainDialog::onCancel(wxCommandEvent&) { Close(false); }

wxStaticText* MainDialog::createLabel(const char* text) {
    auto* label = new wxStaticText(this, wxID_ANY, wxGetTranslation(text));
    label->SetFont(label->GetFont().Italic());
    return label;
}

wxTextCtrl* MainDialog::createTextField(std::string* value) {
    return new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxStringValidator(value));
}

// The sizer fills its two columns row by row, so each label must be added right before its field.
wxSizer* MainDialog::layIdentityGrid(wxWindow* const (&labels)[3], wxWindow* const (&fields)[3]) {
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    for (int row = 0; row < 3; ++row) {
        grid->Add(labels[row], 0, wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL, 0);
        grid->Add(fields[row], 1, wxEXPAND, 0);
    }
    grid->AddGrowableCol(0, 0);
    // With proportions 0 and 1 all spare width goes to the fields, and the labels keep theirs.
    grid->AddGrowableCol(1, 1);
    return grid;
}

wxSizer* MainDialog::layNumberGrid(wxWindow* const (&labels)[4], wxWindow* const (&loaded)[4],
                                   wxWindow* const (&counters)[4]) {
    // Only the column count is fixed: twelve windows, added four at a time, make three rows, with
    // each label above its loaded value and its control.
    auto* grid = new wxFlexGridSizer(4, 0, 10);
    for (wxWindow* label : labels) grid->Add(label, 0, wxALIGN_CENTRE_HORIZONTAL, 0);
    for (wxWindow* counter : loaded) grid->Add(counter, 1, wxALIGN_CENTRE_HORIZONTAL, 0);
    for (wxWindow* counter : counters) grid->Add(counter, 1, wxEXPAND, 0);
    for (int column = 0; column < 4; ++column) grid->AddGrowableCol(column, 1);
    return grid;
}

}  // namespace gui
