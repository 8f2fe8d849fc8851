#pragma once

// A test program that links failing_wake_up_post.cpp gets a ui::win32::PostWakeUp of its own in
// place of the toolkit's (ui/win32/app/wake_up_post.cpp): it fails, as a post to a full queue does,
// while a test asks it to.
namespace failing_wake_up_post {

// The next `count` posts fail, whichever thread makes them; a negative count fails all of them.
void FailNext(int count);

// How many posts have failed so far.
int Failed();

}  // namespace failing_wake_up_post
