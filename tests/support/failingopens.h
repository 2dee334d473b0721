// The system's open and openat stood in for in the test program itself (an
// object library: linked whole, so the program's own opens and the database
// engine's reach it): the n-th open of one file fails with the errno a
// failing disk gives there (EIO), as `strace -e inject=openat:error=EIO`
// makes it fail, the looks that open a name without reading it (O_PATH)
// among them.
#pragma once

#include <string>

namespace failingopens {

// From now on the nth open of `path` (the name given, or the folder of the
// descriptor it is opened in and the name) fails with err; the others go
// through. nth 0: none fails.
void failAt(const std::string& path, int nth, int err);
// The opens of that path since failAt, and whether the chosen one failed.
int opened();
bool failed();

// Fails while it lives.
class Failing {
public:
    Failing(const std::string& path, int nth, int err) { failAt(path, nth, err); }
    ~Failing() { failAt({}, 0, 0); }
    Failing(const Failing&) = delete;
    Failing& operator=(const Failing&) = delete;
};

}  // namespace failingopens
