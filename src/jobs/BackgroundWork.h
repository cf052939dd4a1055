#pragma once

#include <functional>

// Runs `work` on a thread of its own and returns when it has ended. Meanwhile
// the calling (user-interface) thread handles every event except the user's
// input: the windows keep repainting and queued texts keep arriving, but no
// click or key press starts anything new until the work is done; the input is
// handled afterwards. An exception thrown by `work` is thrown again here.
void RunKeepingWindowPainted(const std::function<void()>& work);
