#pragma once

#include <exception>

// Thrown by a get or set operation that found no matching reply after all
// its attempts. It carries nothing: the log holds the story. Thrown by value
// and caught by const reference.
class CZelException : public std::exception {
public:
    const char* what() const noexcept override { return "CZelException"; }
};

// Thrown instead when the transaction's wait was ended by its cancel source
// (the user's Cancel, an interrupt): the controller may well be there. Every
// handler of CZelException still catches it; those that tell the user why
// an operation ended catch this one first.
class CCancelledException : public CZelException {
public:
    const char* what() const noexcept override { return "CCancelledException"; }
};
