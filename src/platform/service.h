#pragma once

#include <utility>

// The platform services that leave the process or wait for a person (the desktop's opener,
// the system's message box, the program folder) are each an interface with one real
// implementation. Tests put a stand-in of their own in its place for a while.
namespace platform {

template <class Service>
Service*& serviceStandIn() {
  static Service* standIn = nullptr;
  return standIn;
}

// Puts STAND_IN in the place of the service (nullptr: the real one again) and returns the
// stand-in it replaced, so that stand-ins nest.
template <class Service>
Service* replaceService(Service* standIn) {
  return std::exchange(serviceStandIn<Service>(), standIn);
}

// The stand-in when there is one, else REAL.
template <class Service>
Service& activeService(Service& real) {
  Service* standIn = serviceStandIn<Service>();
  return standIn ? *standIn : real;
}

}  // namespace platform
