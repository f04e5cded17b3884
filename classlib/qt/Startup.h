// What the platform's entry point does around the program's entry function.
#pragma once

#include <string_view>

// Keeps the program's resources for the application object, which applies them when it is
// initialised.
void SetProgramResources(std::string_view icon, std::string_view version,
                         std::string_view desktopEntry);

// Destroys the forms and then Qt, while the statics that Qt made as it ran still exist. Qt that
// is still up when statics are destroyed is left to the system, as tearing it down then crashes.
void ShutDownApplication();
