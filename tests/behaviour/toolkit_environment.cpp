// Makes the toolkit's application object once, on the main thread, before the first test: every
// window and pump of the tests needs it.
#include <gtest/gtest.h>

#include <memory>

#include "ui/test_driver.h"

namespace {

class ToolkitEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    application_ = std::make_unique<toolkit_driver::TTestApplication>(argc_, argv_);
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "behaviour_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<toolkit_driver::TTestApplication> application_;
};

// GoogleTest owns the environment.
testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace
