// The hidraw backend: hidapi enumerates and opens the devices; the report lengths come from each
// device's report descriptor in sysfs; inotify on /dev tells when hidraw nodes come, go or
// change their permissions (udev applies the rules after the node appears).
#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "hid/hid_layer.h"
#include "hid/report_descriptor.h"

namespace hid {
namespace {

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
  return out;
}

// "/dev/hidraw3" -> the descriptor of hidraw3 in sysfs.
ReportLengths LengthsOf(const std::string& devicePath) {
  const auto slash = devicePath.rfind('/');
  const std::string node = devicePath.substr(slash == std::string::npos ? 0 : slash + 1);
  std::ifstream file("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  return ParseReportLengths(bytes.data(), bytes.size());
}

class HidrawDevice : public Device {
 public:
  HidrawDevice(hid_device* handle, DeviceInfo info) : handle_(handle), info_(std::move(info)) {}
  ~HidrawDevice() override { hid_close(handle_); }
  const DeviceInfo& Info() const override { return info_; }
  int Write(const uint8_t* data, std::size_t length) override {
    return hid_write(handle_, data, length);
  }
  int Read(uint8_t* data, std::size_t length, int timeoutMs) override {
    return hid_read_timeout(handle_, data, length, timeoutMs);
  }

 private:
  hid_device* handle_;
  DeviceInfo info_;
};

class HidrawBackend : public Backend {
 public:
  HidrawBackend() {
    hid_init();
    notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify_ >= 0 && inotify_add_watch(notify_, "/dev", IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
      close(notify_);
      notify_ = -1;
    }
  }
  ~HidrawBackend() override {
    if (notify_ >= 0) close(notify_);
    hid_exit();
  }

  std::vector<DeviceInfo> Enumerate() override {
    std::vector<DeviceInfo> devices;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d != nullptr; d = d->next) {
      DeviceInfo info;
      info.path = d->path != nullptr ? d->path : "";
      info.vendorId = d->vendor_id;
      info.productId = d->product_id;
      info.interfaceNumber = d->interface_number;
      info.product = Narrow(d->product_string);
      info.serial = Narrow(d->serial_number);
      const ReportLengths lengths = LengthsOf(info.path);
      info.inputReportLength = lengths.input;
      info.outputReportLength = lengths.output;
      devices.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    return devices;
  }

  std::unique_ptr<Device> Open(const DeviceInfo& info, OpenError& error) override {
    if (hid_device* handle = hid_open_path(info.path.c_str())) {
      return std::make_unique<HidrawDevice>(handle, info);
    }
    // hidapi does not say why; opening the node ourselves does.
    const int fd = ::open(info.path.c_str(), O_RDWR | O_CLOEXEC);
    const int reason = fd < 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    error.permissionDenied = reason == EACCES || reason == EPERM;
    error.message = reason != 0 ? std::strerror(reason) : "the device refused to open";
    return nullptr;
  }

  int ChangeNotificationFd() const override { return notify_; }

  bool DrainChanges() override {
    bool hidraw = false;
    alignas(inotify_event) char buffer[4096];
    ssize_t got = 0;
    while (notify_ >= 0 && (got = read(notify_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::strncmp(event->name, "hidraw", 6) == 0) hidraw = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return hidraw;
  }

 private:
  int notify_ = -1;
};

}  // namespace

std::unique_ptr<Backend> CreateHidrawBackend() { return std::make_unique<HidrawBackend>(); }

}  // namespace hid
