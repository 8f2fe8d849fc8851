#pragma once

// A test program that links failing_system_thread.cpp gets an rt::NewSystemThread of its own in
// place of the runtime's (system_thread.cpp): it fails, as the system does when it has no thread
// to give, when a test asks it to.
namespace failing_system_thread {

// The `call`-th call of rt::NewSystemThread from now on fails, once. UI thread.
void FailCall(int call);

}  // namespace failing_system_thread
