// The program's entry function, called by the platform's own entry point, and the end of the
// platform that the entry point calls after it.
#pragma once

int ProgramEntry();

// Ends what the application's Initialize started: destroys the forms, then the platform's window
// system, while the statics that the platform made as it ran still exist. The platform's entry
// point calls it once the program's entry function has returned; so does a test that initialised
// the application.
void ShutDownApplication();
