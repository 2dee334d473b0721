// Makes the system's fsync fail for the files the program commits, so a test
// sees what a disk that refuses the bytes at the last moment does. Linking
// tovan_testsync routes every fsync of the program's own code through here.
#pragma once

#include <string>
#include <vector>

namespace failingsync {

// The next fsync calls fail with this errno (0: they reach the system again).
void refuseWith(int error);
// How many fsync calls were refused since refuseWith.
int refused();

// The files synced while recording is on (their paths), in order: a test sees
// which folder a step made last on the disk.
void record(bool on);
std::vector<std::string> synced();

// Refuses while it lives.
class Refusal {
public:
    explicit Refusal(int error) { refuseWith(error); }
    ~Refusal() { refuseWith(0); }
    Refusal(const Refusal&) = delete;
    Refusal& operator=(const Refusal&) = delete;
};

}  // namespace failingsync
