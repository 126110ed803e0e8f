/*
 * Backs the V4L2 device layer with the real kernel interface. KernelDeviceSystem finds /dev/videoN
 * nodes and opens them. Each open descriptor is owned by a KernelDevice, which closes it on
 * destruction and issues every ioctl, mmap and poll against it.
 */
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include "v4l2/device_layer.h"

namespace v4l2 {
namespace {

class KernelDevice : public Device {
 public:
  explicit KernelDevice(int fd) : fd_(fd) {}
  ~KernelDevice() override { ::close(fd_); }

  int Ioctl(unsigned long request, void* arg) override {
    int r;
    do {
      r = ::ioctl(fd_, request, arg);
    } while (r == -1 && errno == EINTR);
    return r == -1 ? errno : 0;
  }

  void* Map(std::size_t length, off_t offset) override {
    void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, offset);
    return p == MAP_FAILED ? nullptr : p;
  }

  void Unmap(void* address, std::size_t length) override { ::munmap(address, length); }
  // The device descriptor itself is the one to poll.
  int PollDescriptor() const override { return fd_; }

 private:
  int fd_;
};

class KernelDeviceSystem final : public System {
 public:
  std::vector<std::string> DeviceNodes() override {
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    // If /dev cannot be read, ec is set and the loop runs zero times, giving an empty list.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
      const std::string name = entry.path().filename().string();
      constexpr std::string_view prefix = "video";
      // Only names of "video" followed by digits alone pass; "video" and "video0a" are skipped.
      if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string digits = name.substr(prefix.size());
      if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      found.emplace_back(std::stoi(digits), entry.path().string());
    }
    // Sorting on the parsed number puts video2 before video10, where a string sort would not.
    std::sort(found.begin(), found.end());
    std::vector<std::string> nodes;
    for (auto& f : found) nodes.push_back(std::move(f.second));
    return nodes;
  }

  std::unique_ptr<Device> Open(const std::string& path, int& error) override {
    // O_NONBLOCK makes a dequeue with no filled buffer return EAGAIN instead of blocking, so
    // waiting goes through PollDescriptor.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      return nullptr;
    }
    error = 0;
    return std::make_unique<KernelDevice>(fd);
  }
};

}  // namespace

std::unique_ptr<System> KernelSystem() { return std::make_unique<KernelDeviceSystem>(); }

}  // namespace v4l2
