#pragma once

#include "roles.h"
#include "uFrmMain.h"

// The window's locks and workers in the parts that the trace's readers know them by, as the
// window names them (for the readers of the program's own trace: its view, its tests, its benches).
inline constexpr rt::trace::Roles FrmMainRoles{GridLockName, ProgressLockName, WorkerNamePrefix};
