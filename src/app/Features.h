#pragma once
// Puts the program's features into the main window: each feature builds its pages and
// dialogs, gives its actions and group-bar items their handlers and takes its notices.

namespace lumeno {
class TDM;
}
namespace lumeno::ui {
class TfrmMain;
}

namespace lumeno::app {

void InstallFeatures(ui::TfrmMain &window, TDM &dm);

} // namespace lumeno::app
