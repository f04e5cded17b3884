// What both programs do first, before anything opens a file or a socket.
#pragma once

// Opens /dev/null on each of the standard streams that is closed, so that no file or socket the
// program opens takes its number and receives what is written there. Ignores SIGXFSZ, so that a
// file-size limit fails the write with EFBIG, which is reported, instead of ending the program.
void PrepareProcess() noexcept;
