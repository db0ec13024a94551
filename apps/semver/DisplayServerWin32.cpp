#include "DisplayServer.h"

// A Windows program always runs on a desktop, even in a build service's session, where its windows
// exist unseen.
bool DisplayServer::reachable() { return true; }
