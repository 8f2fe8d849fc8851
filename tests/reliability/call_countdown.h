#pragma once

// Counts the calls of a seam that fails on demand down to the one that must fail. UI thread only.
class CallCountdown {
 public:
  // The `call`-th call from now on is to fail, once.
  void FailCall(int call) { calls_until_failure_ = call; }
  // Counts one call; true if it is the one to fail.
  bool Due() { return calls_until_failure_ > 0 && --calls_until_failure_ == 0; }

 private:
  int calls_until_failure_ = 0;  // none is due while 0
};
