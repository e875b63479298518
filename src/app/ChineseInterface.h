#pragma once
// The interface is Chinese by design, whatever locale the system runs in: dates, month names
// and Qt's own dialogs and standard buttons follow the program's locale and Qt's Chinese
// translations, both set up before the first window is built.

namespace lumeno::app {

// Call once, after the application object exists and before any window is created.
// False when Qt's Chinese translations could not be loaded (the locale is set anyway).
bool UseChineseInterface();

} // namespace lumeno::app
