#pragma once
// How a picker hands its choice back to the screen that opened it: the opener sets itself as the
// picker's delegate before pushing it; the picker calls passValue once with its text, then pops itself.
// A picker left by its back button passes nothing.

#include <string>

class PassValueDelegate {
  public:
    virtual ~PassValueDelegate() = default;
    virtual void passValue(const std::string& value) = 0;
};
