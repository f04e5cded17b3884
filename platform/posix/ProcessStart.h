// What both programs do first, before anything opens a file or a socket.
#pragma once

#include <array>

// Which of the standard streams, by descriptor, the program was started without.
using ClosedStandardStreams = std::array<bool, 3>;

// Opens /dev/null on each of the standard streams that is closed, so that no file or socket the
// program opens takes its number and receives what is written there. Ignores SIGXFSZ, so that a
// file-size limit fails the write with EFBIG, which is reported, instead of ending the program.
// Returns which streams were closed, as what is written there is lost.
ClosedStandardStreams PrepareProcess() noexcept;

// What PrepareProcess found closed; none before it ran.
ClosedStandardStreams ClosedAtStart() noexcept;
