#pragma once

namespace mikiri {

// Marks the calling thread as one doing work for later frames (art made ahead, texts laid
// out ahead, tunes made). On Linux it is scheduled as batch work: it runs as much as any
// other thread, but waking it never takes the core from the thread that draws the frame.
// Where that cannot be asked for, the thread runs as it was.
void MarkBackground();

}  // namespace mikiri
