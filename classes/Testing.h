// Test seams of the class library, kept apart from the API that the programs use: included only by
// tests and by the code that runs them.
#pragma once

// Forgets what the last look at the free memory found, back to the starting allowance of
// CheckMemoryFor; for tests that change what the system tells.
void ForgetMemoryLook();
