/*
 * Down adds a finger's entry to one map, Find reads it, and Up erases it, freeing the id for a
 * later Down.
 */
#include "platform/sdl/Fingers.h"

#include <set>

namespace mikiri {

int FingerIds::Down(int64_t finger) {
  if (auto it = ids_.find(finger); it != ids_.end()) return it->second;
  std::set<int> taken;
  for (auto& [f, id] : ids_) taken.insert(id);
  // With 1 and 3 taken, the search stops at 2.
  int id = 1;
  while (taken.count(id)) ++id;
  ids_[finger] = id;
  return id;
}

int FingerIds::Find(int64_t finger) const {
  auto it = ids_.find(finger);
  return it == ids_.end() ? -1 : it->second;
}

int FingerIds::Up(int64_t finger) {
  auto it = ids_.find(finger);
  if (it == ids_.end()) return -1;
  const int id = it->second;
  ids_.erase(it);
  return id;
}

}  // namespace mikiri
