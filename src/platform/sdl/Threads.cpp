#include "platform/sdl/Threads.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#endif

namespace mikiri {

void MarkBackground() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // A woken thread of the ordinary class may preempt the thread that woke it, on its core: a
  // frame that let a worker begin the next picture then waited while the worker drew it.
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
}

}  // namespace mikiri
