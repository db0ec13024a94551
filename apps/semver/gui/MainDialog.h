#pragma once
// The one window of Vernick: a modeless dialog that shows the version values for review and editing
// before they are saved. However it closes, it hands its values to commit to the version record.

#include <string>

#include <wx/dialog.h>

#include "core/VersionData.h"

class wxSizer;
class wxStaticText;
class wxTextCtrl;

namespace gui {

class MainDialog : public wxDialog {
public:
    // Builds the dialog hidden. values are what the record receives unless the user accepts;
    // the controls show and edit a copy of the record's current values.
    explicit MainDialog(const core::semver::VersionData& values);
    ~MainDialog() override;

    // The accept sequence: editData takes the controls' contents and becomes commitData, then the
    // dialog closes. OK runs it; so does a silent run on the never-shown dialog.
    void accept();

    core::semver::VersionData commitData;  // written into the record when the dialog closes
    core::semver::VersionData editData;    // shown and edited by the controls

private:
    // Stores commitData into the record and destroys the dialog; never vetoes.
    void onClose(wxCloseEvent& event);
    void onOk(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);

    // A label whose text is looked up for translation, in italics.
    wxStaticText* createLabel(const char* text);
    // A single-line text field bound to value.
    wxTextCtrl* createTextField(std::string* value);
    wxSizer* layIdentityGrid(wxWindow* const (&labels)[3], wxWindow* const (&fields)[3]);
    wxSizer* layNumberGrid(wxWindow* const (&labels)[4], wxWindow* const (&loaded)[4], wxWindow* const (&counters)[4]);
};

}  // namespace gui
