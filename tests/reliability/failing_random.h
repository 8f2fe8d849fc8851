#pragma once

// A test program that links failing_random.cpp gets an rt::RandomRange of its own in place of the
// runtime's (random.cpp): it draws from a fixed seed, and fails when a test asks it to.
namespace failing_random {

// The `call`-th call of rt::RandomRange from now on raises std::runtime_error, once. UI thread.
void FailCall(int call);

}  // namespace failing_random
