// A line typed at the terminal without showing it, for passwords.
#pragma once

#include <QByteArray>
#include <optional>

// Writes prompt to promptFd, then reads one line from the terminal on fd with
// the echo off, and puts the terminal back as it was, also when a signal
// (Ctrl+C) ends the program meanwhile. The line comes without its end; none
// when the input ended (Ctrl+D) or could not be read.
std::optional<QByteArray> ReadHiddenLine(int fd, int promptFd, const QByteArray& prompt);
