#pragma once

#include <QString>

// The text of the error box of a failed save, without its full stop: the
// system's error (an errno value) read as one of the report file's messages.
// Errors with no message of their own read "I/O error <errno>".
QString SaveErrorMessage(int error);
