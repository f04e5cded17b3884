// The program's entry function, called by the platform's own entry point.
#pragma once

int ProgramEntry();
