// The plug-in's one error hierarchy. Every failure is an object derived from
// Exception that carries a message and knows the name of its class, which the
// failure report prints. Portable: no windows.h.
#ifndef KELVANE_EXCEPTION_H
#define KELVANE_EXCEPTION_H

#include <string>

class Exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  virtual ~Exception() = default;
  // The class name as the failure report shows it.
  virtual const char* ClassName() const { return "Exception"; }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// Declares an error type derived from `Base` whose class name is its own name.
#define KELVANE_DECLARE_EXCEPTION(Name, Base)                       \
  class Name : public Base {                                        \
   public:                                                          \
    using Base::Base;                                               \
    const char* ClassName() const override { return #Name; }        \
  }

// A text that does not convert to a number.
KELVANE_DECLARE_EXCEPTION(EConvertError, Exception);

#endif
