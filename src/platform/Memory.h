#pragma once

// What the program's heap holds free goes back to the system. The C library keeps freed memory for
// later use, spread over one heap per thread that allocated it: after a large structure built on
// many threads is freed, the program would otherwise go on holding its size.
namespace memory {

void giveBackFreed();

} // namespace memory
