// What screen readers are told of the window classes, where Qt's own default says too little.
#pragma once

// A form is a frame, named by its caption, rather than a plain area; a label is a status, whose
// new text is announced. Call once the application object exists.
void InstallAccessibleRoles();
