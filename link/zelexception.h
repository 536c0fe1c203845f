#pragma once

#include <exception>

// Thrown by a get or set operation that found no matching reply after all
// its attempts. It carries nothing: the log holds the story. Thrown by value
// and caught by const reference.
class CZelException : public std::exception {
public:
    const char* what() const noexcept override { return "CZelException"; }
};
