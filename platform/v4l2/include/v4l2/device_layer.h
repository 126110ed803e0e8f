#pragma once
// The thin layer between the V4L2 camera backend and the kernel: listing device nodes, opening
// them, ioctl, mmap. The program uses the kernel implementation; tests put a fake kernel behind
// the same interface because no camera is attached to the build machines.
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace v4l2 {

class Device {
 public:
  virtual ~Device() = default;
  // The ioctl request with its argument; 0 on success, otherwise the errno value.
  virtual int Ioctl(unsigned long request, void* arg) = 0;
  // Maps a buffer the driver handed out; null on failure.
  virtual void* Map(std::size_t length, off_t offset) = 0;
  virtual void Unmap(void* address, std::size_t length) = 0;
  // A descriptor that turns readable when a filled buffer can be dequeued.
  virtual int PollDescriptor() const = 0;
};

class System {
 public:
  virtual ~System() = default;
  // Device node paths (/dev/video0, ...) in numeric order.
  virtual std::vector<std::string> DeviceNodes() = 0;
  // Opens a node for capture; null with errno-style `error` set on failure.
  virtual std::unique_ptr<Device> Open(const std::string& path, int& error) = 0;
};

// The kernel's V4L2 interface.
std::unique_ptr<System> KernelSystem();

}  // namespace v4l2
