#pragma once

#include "trace_readers/roles.h"
#include "uFrmMain.h"

// The window's locks and workers in the parts that the trace's readers know them by.
inline constexpr rt::trace::Roles FrmMainRoles{GridLockName, ProgressLockName, WorkerNamePrefix};
