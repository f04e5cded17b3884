// What the platform's entry point does after the program's entry function.
#pragma once

// Destroys the forms and then Qt, while the statics that Qt made as it ran still exist. Qt that
// is still up when statics are destroyed is left to the system, as tearing it down then crashes.
void ShutDownApplication();
