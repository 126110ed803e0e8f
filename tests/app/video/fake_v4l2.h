/*
 * Stands in for the kernel behind v4l2::System and v4l2::Device. FakeSystem owns one FakeNodeState
 * per path and hands out FakeDevice objects that share it, so a test holding the state returned by
 * Add sees and changes exactly what the backend sees. Ioctl answers each request from the node
 * description and the mutable state, and returns ENOTTY for requests it does not handle. Frames
 * travel through FakeFillFrame, which copies bytes into a queued buffer, records it and writes one
 * byte to the node's pipe. DQBUF consumes that byte, so the pipe's read end works as the
 * descriptor the backend polls. Every access takes the state's mutex.
 */
#pragma once
// A fake V4L2 kernel for the camera backend's tests: device nodes with capabilities, formats,
// frame sizes and intervals, controls and menus, and a small memory-mapped buffer queue. Every
// ioctl answers the way the kernel does (0 or an errno value); calls are recorded.
#include <linux/videodev2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "v4l2/device_layer.h"

struct FakeControl {
  std::int32_t minimum = 0;
  std::int32_t maximum = 255;
  std::int32_t value = 0;
  std::uint32_t flags = 0;
  // QUERYMENU succeeds only for indexes listed here; with an empty list every index is EINVAL.
  std::vector<std::uint32_t> menu;  // valid menu indexes, for menu controls
};

struct FakeFormat {
  std::uint32_t fourcc = V4L2_PIX_FMT_YUYV;
  // Returned in this order by ENUM_FRAMESIZES, each as a discrete size.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;       // discrete sizes
  std::vector<std::pair<std::uint32_t, std::uint32_t>> intervals;   // numerator, denominator
};

struct FakeNode {
  std::string card = "USB Camera";
  // When false the node reports only V4L2_CAP_META_CAPTURE, without streaming.
  bool capture = true;
  // S_FMT falls back to front() for an unknown fourcc, so a node that gets S_FMT needs at least
  // one format.
  std::vector<FakeFormat> formats;
  std::map<std::uint32_t, FakeControl> controls;
  // When false, G_PARM reports no V4L2_CAP_TIMEPERFRAME and S_PARM fails with EINVAL.
  bool timePerFrame = true;
};

// Shared state of one node while devices are open on it.
struct FakeNodeState {
  FakeNode node;
  // The format S_FMT last accepted; all zero before that.
  v4l2_pix_format format{};
  v4l2_fract interval{1, 30};
  std::vector<std::vector<std::uint8_t>> buffers;
  // Parallel to buffers: whether the backend has handed each one to the driver.
  std::vector<bool> queued;
  std::vector<std::uint32_t> filled;  // buffer index, bytes used, in the order they were filled
  // Bytes used for the entry of filled at the same position; DQBUF pops both together.
  std::vector<std::uint32_t> filledBytes;
  bool streaming = false;
  int dqbufError = 0;  // set to make the next DQBUF fail
  std::vector<unsigned long> calls;
  // The read end is the poll descriptor; one byte is pending per filled buffer not yet dequeued.
  int pipe[2] = {-1, -1};
  // Map calls minus Unmap calls, so 0 once every mapping is released.
  int mapped = 0;
  int opensLeft = -1;  // opens before the node answers EBUSY (a device taken by another program)
  std::recursive_mutex mutex;  // the backend's capture thread and the test both call in
};

class FakeDevice : public v4l2::Device {
 public:
  explicit FakeDevice(std::shared_ptr<FakeNodeState> s) : s_(std::move(s)) {}

  // The request is recorded before it is answered, so failing calls also appear in calls.
  int Ioctl(unsigned long request, void* arg) override {
    std::lock_guard lock(s_->mutex);
    s_->calls.push_back(request);
    FakeNode& n = s_->node;
    switch (request) {
      case VIDIOC_QUERYCAP: {
        auto* cap = static_cast<v4l2_capability*>(arg);
        std::memset(cap, 0, sizeof *cap);
        // After the memset, copying at most size - 1 bytes keeps the card NUL-terminated even for
        // a long name.
        std::strncpy(reinterpret_cast<char*>(cap->card), n.card.c_str(), sizeof cap->card - 1);
        cap->device_caps = n.capture ? (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING)
                                     : V4L2_CAP_META_CAPTURE;
        cap->capabilities = cap->device_caps | V4L2_CAP_DEVICE_CAPS;
        return 0;
      }
      case VIDIOC_ENUM_FMT: {
        auto* d = static_cast<v4l2_fmtdesc*>(arg);
        // EINVAL past the last index ends the caller's enumeration loop.
        if (d->index >= n.formats.size()) return EINVAL;
        d->pixelformat = n.formats[d->index].fourcc;
        return 0;
      }
      case VIDIOC_ENUM_FRAMESIZES: {
        auto* e = static_cast<v4l2_frmsizeenum*>(arg);
        const FakeFormat* f = Find(e->pixel_format);
        if (!f || e->index >= f->sizes.size()) return EINVAL;
        e->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        e->discrete.width = f->sizes[e->index].first;
        e->discrete.height = f->sizes[e->index].second;
        return 0;
      }
      case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* e = static_cast<v4l2_frmivalenum*>(arg);
        const FakeFormat* f = Find(e->pixel_format);
        if (!f || e->index >= f->intervals.size()) return EINVAL;
        e->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        e->discrete.numerator = f->intervals[e->index].first;
        e->discrete.denominator = f->intervals[e->index].second;
        return 0;
      }
      case VIDIOC_G_FMT:
        static_cast<v4l2_format*>(arg)->fmt.pix = s_->format;
        return 0;
      case VIDIOC_S_FMT: {
        // The format cannot change while streaming.
        if (s_->streaming) return EBUSY;
        auto& pix = static_cast<v4l2_format*>(arg)->fmt.pix;
        const FakeFormat* f = Find(pix.pixelformat);
        // An unknown fourcc is adjusted to the first format rather than refused.
        if (!f) f = &n.formats.front();
        pix.pixelformat = f->fourcc;
        const std::uint32_t bpp = f->fourcc == V4L2_PIX_FMT_GREY ? 1 : 2;
        pix.bytesperline = f->fourcc == V4L2_PIX_FMT_MJPEG ? 0 : pix.width * bpp;
        // sizeimage is width times height times 2 for every format, so 640 x 480 gives 614400
        // bytes even for GREY.
        pix.sizeimage = pix.width * pix.height * 2;
        s_->format = pix;
        return 0;
      }
      case VIDIOC_G_PARM: {
        auto* p = static_cast<v4l2_streamparm*>(arg);
        p->parm.capture.capability = n.timePerFrame ? V4L2_CAP_TIMEPERFRAME : 0;
        p->parm.capture.timeperframe = s_->interval;
        return 0;
      }
      case VIDIOC_S_PARM:
        if (!n.timePerFrame) return EINVAL;
        s_->interval = static_cast<v4l2_streamparm*>(arg)->parm.capture.timeperframe;
        return 0;
      case VIDIOC_QUERYCTRL: {
        auto* q = static_cast<v4l2_queryctrl*>(arg);
        auto it = n.controls.find(q->id);
        if (it == n.controls.end()) return EINVAL;
        q->minimum = it->second.minimum;
        q->maximum = it->second.maximum;
        q->flags = it->second.flags;
        return 0;
      }
      case VIDIOC_QUERYMENU: {
        auto* m = static_cast<v4l2_querymenu*>(arg);
        auto it = n.controls.find(m->id);
        if (it == n.controls.end()) return EINVAL;
        for (std::uint32_t i : it->second.menu)
          if (i == m->index) return 0;
        return EINVAL;
      }
      case VIDIOC_G_CTRL: {
        auto* c = static_cast<v4l2_control*>(arg);
        auto it = n.controls.find(c->id);
        if (it == n.controls.end()) return EINVAL;
        c->value = it->second.value;
        return 0;
      }
      case VIDIOC_S_CTRL: {
        auto* c = static_cast<v4l2_control*>(arg);
        auto it = n.controls.find(c->id);
        if (it == n.controls.end()) return EINVAL;
        if (c->value < it->second.minimum || c->value > it->second.maximum) return ERANGE;
        it->second.value = c->value;
        return 0;
      }
      case VIDIOC_REQBUFS: {
        auto* r = static_cast<v4l2_requestbuffers*>(arg);
        if (s_->streaming) return EBUSY;
        // Each buffer gets the current format's sizeimage, so S_FMT must come first; a count of 0
        // empties the queue, and every queued flag is reset.
        s_->buffers.assign(r->count, std::vector<std::uint8_t>(s_->format.sizeimage));
        s_->queued.assign(r->count, false);
        return 0;
      }
      case VIDIOC_QUERYBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        if (b->index >= s_->buffers.size()) return EINVAL;
        b->length = static_cast<std::uint32_t>(s_->buffers[b->index].size());
        // Offsets lie 0x10000 apart so Map recovers the index by division: buffer 2 maps at
        // 0x20000.
        b->m.offset = b->index * 0x10000u;
        return 0;
      }
      case VIDIOC_QBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        // Queueing a buffer that is already queued is EINVAL.
        if (b->index >= s_->buffers.size() || s_->queued[b->index]) return EINVAL;
        s_->queued[b->index] = true;
        return 0;
      }
      case VIDIOC_DQBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        // Checked before the queue and not cleared here, so DQBUF keeps failing even with frames
        // pending and the pipe byte stays unread.
        if (s_->dqbufError) return s_->dqbufError;
        if (s_->filled.empty()) return EAGAIN;
        char byte;
        // Consuming one byte per dequeued buffer keeps the descriptor readable exactly while
        // frames are pending.
        if (::read(s_->pipe[0], &byte, 1) != 1) return EIO;
        b->index = s_->filled.front();
        b->bytesused = s_->filledBytes.front();
        s_->filled.erase(s_->filled.begin());
        s_->filledBytes.erase(s_->filledBytes.begin());
        // The backend must QBUF this buffer again before FakeFillFrame can reuse it.
        s_->queued[b->index] = false;
        return 0;
      }
      case VIDIOC_STREAMON:
        s_->streaming = true;
        return 0;
      case VIDIOC_STREAMOFF:
        s_->streaming = false;
        return 0;
      default:
        return ENOTTY;
    }
  }

  void* Map(std::size_t length, off_t offset) override {
    const std::size_t index = static_cast<std::size_t>(offset) / 0x10000u;
    // The length must match the buffer exactly, otherwise the mapping fails with nullptr.
    if (index >= s_->buffers.size() || length != s_->buffers[index].size()) return nullptr;
    ++s_->mapped;
    return s_->buffers[index].data();
  }
  void Unmap(void*, std::size_t) override { --s_->mapped; }
  int PollDescriptor() const override { return s_->pipe[0]; }

 private:
  const FakeFormat* Find(std::uint32_t fourcc) const {
    for (const FakeFormat& f : s_->node.formats)
      if (f.fourcc == fourcc) return &f;
    return nullptr;
  }
  std::shared_ptr<FakeNodeState> s_;
};

class FakeSystem : public v4l2::System {
 public:
  // Closes both pipe ends of every node added.
  ~FakeSystem() override {
    for (auto& [path, s] : states_) {
      ::close(s->pipe[0]);
      ::close(s->pipe[1]);
    }
  }

  std::shared_ptr<FakeNodeState> Add(const std::string& path, FakeNode node) {
    auto s = std::make_shared<FakeNodeState>();
    s->node = std::move(node);
    if (::pipe(s->pipe) != 0) throw std::runtime_error("pipe");
    // order_ keeps insertion order for DeviceNodes, since the map sorts by path.
    order_.push_back(path);
    states_[path] = s;
    return s;
  }

  std::vector<std::string> DeviceNodes() override { return order_; }
  std::unique_ptr<v4l2::Device> Open(const std::string& path, int& error) override {
    auto it = states_.find(path);
    if (it == states_.end()) {
      error = ENOENT;
      return nullptr;
    }
    FakeNodeState& state = *it->second;
    // opensLeft 0 answers EBUSY, a negative value allows unlimited opens, and a positive one
    // counts down with each open.
    if (state.opensLeft == 0) {
      error = EBUSY;
      return nullptr;
    }
    if (state.opensLeft > 0) --state.opensLeft;
    error = 0;
    ++opens_;
    return std::make_unique<FakeDevice>(it->second);
  }
  // Counts only successful opens.
  int opens_ = 0;

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::shared_ptr<FakeNodeState>> states_;
};

// Fills the next queued buffer with `bytes` as the driver would, and signals the descriptor.
inline bool FakeFillFrame(FakeNodeState& s, const std::vector<std::uint8_t>& bytes) {
  std::lock_guard lock(s.mutex);
  for (std::uint32_t i = 0; i < s.buffers.size(); ++i) {
    // Takes the lowest-index buffer that is queued and not already waiting to be dequeued.
    if (!s.queued[i]) continue;
    bool pending = false;
    for (auto f : s.filled) pending |= f == i;
    if (pending) continue;
    // Longer frames are cut to the buffer; shorter ones leave older bytes in the tail, and
    // bytesused records the copied length, so 5 bytes give bytesused 5.
    std::memcpy(s.buffers[i].data(), bytes.data(), std::min(bytes.size(), s.buffers[i].size()));
    s.filled.push_back(i);
    s.filledBytes.push_back(static_cast<std::uint32_t>(std::min(bytes.size(), s.buffers[i].size())));
    const char byte = 1;
    return ::write(s.pipe[1], &byte, 1) == 1;
  }
  // No free buffer: nothing is recorded and no byte is written to the pipe.
  return false;
}
