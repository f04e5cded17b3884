// Many files slid through one ring: as each call ends, the file's next call goes, or a file after
// it takes its place, so that the device never waits for the slowest file.
#pragma once

#include <cstddef>
#include <span>

#include "engine/ReadFromEnd.h"
#include "engine/posix/IoRing.h"

// Reads the files as ReadFilesFromEnd does, depth of them at once (no more than the ring's
// entries), and reports each file's end to the consumer as soon as it and every file before it
// are done. What the reads and what the consumer keeps of them until it is handed on hold stays
// within budget; a file that needs more waits, or goes alone. What the ring cannot do, plain calls
// do once it holds no descriptor; where the ring fails, it is closed, and plain calls finish.
void ReadThroughRing(IoRing& ring, FromEndConsumer& consumer, std::span<const FileToRead> files,
                     std::size_t budget, std::size_t depth);
