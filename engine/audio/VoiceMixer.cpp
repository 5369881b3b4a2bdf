/*
 * Mixes the voices of all channels into one stereo block, with one mutex guarding both the channel
 * map and the output rate. mix and skip meet in mixOrSkip, which works out a gain per channel and
 * passes each live voice to mixVoice; a null output runs the same position arithmetic without
 * reading samples. Calls that take a channel id do nothing, or report nothing, when the id is
 * unknown. A voice that runs out only gets its ended flag, and its clip stays referenced until
 * reap, a stop, a new play or the channel's release lets go of it.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

namespace {
// Shared by all mixers and incremented outside any mixer's lock, hence atomic. Counting starts at
// 1, so 0 is not handed out.
std::atomic<uint64_t> nextChannelId{1};

// Gain changes glide over this many frames (about 5 ms) so that they do not click.
constexpr size_t kRampFrames = 256;

// Linear below the knee, then bends smoothly towards ±1, so loud sums never wrap or crack.
constexpr float kKnee = 0.75f;
inline float softClip(float x) {
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  // The slope is 1 on both sides of the knee, so the curve joins without a corner. An input of 1.0
  // gives 0.75 + 0.25 * tanh(1), about 0.94.
  float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  return x < 0 ? -bent : bent;
}

// Moves a voice without sounding it (muted or silent voices keep their place in time).
void advance(double& position, double step, size_t frames, double length, bool loop, bool& ended) {
  position += step * double(frames);
  if (position >= length) {
    // fmod copes with several laps in one block. With length 100, position 90, step 2 and 10
    // frames, 110 wraps to 10.
    if (loop) position = std::fmod(position, length);
    else ended = true;
  }
}
}  // namespace

// The rate is kept at 1 or more because mixVoice divides by it.
VoiceMixer::VoiceMixer(int outputRate) : _outputRate(std::max(outputRate, 1)) { _groupGains.reserve(64); }

int VoiceMixer::outputRate() const {
  std::lock_guard<std::mutex> g(_lock);
  return _outputRate;
}

void VoiceMixer::setOutputRate(int rate) {
  std::lock_guard<std::mutex> g(_lock);
  _outputRate = std::max(rate, 1);
}

VoiceMixer::Channel* VoiceMixer::find(ChannelId id) {
  auto it = _channels.find(id);
  return it == _channels.end() ? nullptr : &it->second;
}

const VoiceMixer::Channel* VoiceMixer::find(ChannelId id) const {
  auto it = _channels.find(id);
  return it == _channels.end() ? nullptr : &it->second;
}

VoiceMixer::ChannelId VoiceMixer::createChannel(const ChannelSettings& settings) {
  ChannelId id = nextChannelId.fetch_add(1);
  std::lock_guard<std::mutex> g(_lock);
  Channel& c = _channels[id];
  c.settings = settings;
  // The index is cached here, and mixOrSkip looks it up again when the mixer's layout version
  // changes.
  c.groupIndex = AudioMixer::main().groupIndex(settings.group);
  return id;
}

bool VoiceMixer::hasChannel(ChannelId id) const {
  std::lock_guard<std::mutex> g(_lock);
  return find(id) != nullptr;
}

void VoiceMixer::releaseChannel(ChannelId id) {
  std::lock_guard<std::mutex> g(_lock);
  _channels.erase(id);
}

void VoiceMixer::configure(ChannelId id, const ChannelSettings& settings) {
  std::lock_guard<std::mutex> g(_lock);
  Channel* c = find(id);
  if (!c) return;
  // The names must be compared before the assignment below overwrites the old group.
  if (c->settings.group != settings.group) c->groupIndex = AudioMixer::main().groupIndex(settings.group);
  c->settings = settings;
}

void VoiceMixer::play(ChannelId id, std::shared_ptr<AudioClip> clip, bool loop, double startFrame) {
  std::lock_guard<std::mutex> g(_lock);
  Channel* c = find(id);
  if (!c || !clip) return;
  // A fresh Voice also clears the pause and sets lastGain back to -1, so the new clip does not
  // ramp from the old one's level.
  c->main = Voice{};
  c->main.clip = std::move(clip);
  c->main.loop = loop;
  // A start past the end lands on the last frame: 5000 in a clip of 1000 frames becomes 999. The
  // inner max keeps the upper bound at 0 for an empty clip, since clamp needs ordered bounds.
  c->main.position = std::clamp(startFrame, 0.0, double(std::max<int64_t>(c->main.clip->samples() - 1, 0)));
  // An empty clip counts as ended at once, which keeps it out of mixVoice, where a length of 0
  // could not be wrapped or read.
  c->main.ended = c->main.clip->samples() == 0;
  c->hasMain = true;
}

void VoiceMixer::setLoop(ChannelId id, bool loop) {
  std::lock_guard<std::mutex> g(_lock);
  if (Channel* c = find(id); c && c->hasMain) c->main.loop = loop;
}

void VoiceMixer::playOneShot(ChannelId id, std::shared_ptr<AudioClip> clip, float volumeScale) {
  std::lock_guard<std::mutex> g(_lock);
  Channel* c = find(id);
  if (!c || !clip || clip->samples() == 0) return;
  Voice v;
  v.clip = std::move(clip);
  v.scale = std::max(volumeScale, 0.0f);
  // The shot starts unpaused, even if setPaused(true) was called on the channel earlier.
  c->shots.push_back(std::move(v));
}

void VoiceMixer::stop(ChannelId id) {
  std::lock_guard<std::mutex> g(_lock);
  Channel* c = find(id);
  if (!c) return;
  c->hasMain = false;
  c->main = Voice{};
  c->shots.clear();
}

void VoiceMixer::stopMain(ChannelId id) {
  std::lock_guard<std::mutex> g(_lock);
  Channel* c = find(id);
  if (!c) return;
  c->hasMain = false;
  c->main = Voice{};
}

void VoiceMixer::setPaused(ChannelId id, bool paused) {
  std::lock_guard<std::mutex> g(_lock);
  Channel* c = find(id);
  if (!c) return;
  c->main.paused = paused;
  for (Voice& v : c->shots) v.paused = paused;
}

bool VoiceMixer::isPlaying(ChannelId id) const {
  std::lock_guard<std::mutex> g(_lock);
  const Channel* c = find(id);
  if (!c) return false;
  if (c->hasMain && !c->main.ended && !c->main.paused) return true;
  for (const Voice& v : c->shots)
    if (!v.ended && !v.paused) return true;
  return false;
}

std::optional<double> VoiceMixer::position(ChannelId id) const {
  std::lock_guard<std::mutex> g(_lock);
  const Channel* c = find(id);
  if (!c || !c->hasMain || c->main.ended) return std::nullopt;
  return c->main.position;
}

void VoiceMixer::setPosition(ChannelId id, double frame) {
  std::lock_guard<std::mutex> g(_lock);
  Channel* c = find(id);
  // Seeking does not revive a voice that has ended; that takes a new play.
  if (!c || !c->hasMain || c->main.ended) return;
  c->main.position = std::clamp(frame, 0.0, double(std::max<int64_t>(c->main.clip->samples() - 1, 0)));
}

size_t VoiceMixer::voiceCount() const {
  std::lock_guard<std::mutex> g(_lock);
  size_t n = 0;
  for (const auto& [id, c] : _channels) {
    if (c.hasMain && !c.main.ended) ++n;
    for (const Voice& v : c.shots) n += v.ended ? 0 : 1;
  }
  return n;
}

void VoiceMixer::reap() {
  std::lock_guard<std::mutex> g(_lock);
  for (auto& [id, c] : _channels) {
    if (c.hasMain && c.main.ended) {
      c.hasMain = false;
      c.main = Voice{};
    }
    std::erase_if(c.shots, [](const Voice& v) { return v.ended; });
  }
}

// The caller holds _lock and passes a voice whose clip has samples. Pitch must be above zero,
// because the skip path divides by the step.
void VoiceMixer::mixVoice(Voice& v, float* out, size_t frames, float gain, float pitch) {
  const AudioClip& clip = *v.clip;
  const int64_t n = clip.samples();
  const double length = double(n);
  // Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output moves by
  // 0.91875.
  const double step = double(pitch) * clip.frequency() / _outputRate;
  if (v.lastGain < 0) v.lastGain = gain;  // a new voice starts at its level, not from silence
  // Only silence at both ends of the block may take this shortcut. A voice that has just been
  // muted still has to sound its ramp down to zero.
  if (v.lastGain == 0 && gain == 0) {
    advance(v.position, step, frames, length, v.loop, v.ended);
    return;
  }
  // Frame i stands at base + step * (i - from), from the last wrap on: the same positions
  // whether the samples are summed or not, so that a skip can go from one end of the clip
  // straight to the next instead of through every frame.
  double base = v.position;
  size_t from = 0;
  auto at = [&](size_t i) { return base + step * double(i - from); };
  double pos = base;
  bool stopped = false;  // ended within the block
  if (!out) {
    size_t i = 0;
    while (true) {
      // The first frame from i on (up to the one after the block) at or past the end.
      double d = std::ceil((length - base) / step);
      // The negated test also catches infinity and NaN, so a value too large for size_t is never
      // cast. Anything beyond the block becomes frames + 1.
      size_t k = !(d < double(frames - from + 2)) ? frames + 1 : from + size_t(std::max(d, 0.0));
      // The division may round to a neighbouring frame, so the loops below correct k with the same
      // at() that the summing path tests. With length 100, base 90 and step 3, d is 4: frame 3 is
      // at 99 and frame 4 at 102, which wraps to 2.
      k = std::max(k, i);
      while (k > i && at(k - 1) >= length) --k;
      while (k <= frames && at(k) < length) ++k;
      // An end reached exactly after the block is not wrapped here. A looping voice may therefore
      // be stored at or past its length, and the next block wraps it at frame 0.
      if (k >= frames) break;
      pos = at(k);
      if (!v.loop) {
        stopped = true;
        break;
      }
      pos -= length;
      // One subtraction is not enough when a single step is longer than the clip.
      if (pos >= length) pos = std::fmod(pos, length);
      base = pos;
      from = k;
      // Frame k already has its wrapped position, so the search goes on after it, as the summing
      // loop does.
      i = k + 1;
    }
  } else {
    const float* data = clip.data().data();
    const int stride = clip.channels();
    const int right = stride > 1 ? 1 : 0;  // mono feeds both sides; beyond two channels only the first two play
    // The ramp never outlasts the block, so the target gain is reached within it. Going from 0.2
    // to 1.0 over 512 frames adds 0.003125 to each of the first 256.
    const size_t ramp = v.lastGain != gain ? std::min(frames, kRampFrames) : 0;
    const float slope = ramp ? (gain - v.lastGain) / float(ramp) : 0.0f;
    float g = v.lastGain;
    for (size_t i = 0; i < frames; ++i) {
      pos = at(i);
      if (pos >= length) {
        if (!v.loop) {
          stopped = true;
          break;
        }
        pos -= length;
        if (pos >= length) pos = std::fmod(pos, length);
        base = pos;
        from = i;
      }
      // The wrap above keeps pos below length, so i0 is a valid frame; only its successor needs a
      // bounds check.
      const int64_t i0 = int64_t(pos);
      const float f = float(pos - double(i0));
      const float* a = data + i0 * stride;
      float l1 = 0, r1 = 0;
      if (i0 + 1 < n) {
        l1 = a[stride];
        r1 = a[stride + right];
      } else if (v.loop) {
        l1 = data[0];
        r1 = data[right];
      }
      g = i < ramp ? g + slope : gain;
      out[2 * i] += (a[0] + (l1 - a[0]) * f) * g;
      out[2 * i + 1] += (a[right] + (r1 - a[right]) * f) * g;
    }
  }
  if (!stopped) pos = at(frames);
  if (!v.loop && pos >= length) v.ended = true;  // played to its last frame in this block
  v.position = pos;
  // Stored on the skip path too, so that a later mix ramps from the same level as if this block
  // had been heard.
  v.lastGain = gain;
}

void VoiceMixer::mix(float* out, size_t frames) {
  // Voices add to the buffer, so it has to start at zero; clipping waits until the whole sum is
  // there.
  std::fill(out, out + 2 * frames, 0.0f);
  mixOrSkip(out, frames);
  for (size_t i = 0; i < 2 * frames; ++i) out[i] = softClip(out[i]);
}

void VoiceMixer::skip(size_t frames) { mixOrSkip(nullptr, frames); }

void VoiceMixer::mixOrSkip(float* out, size_t frames) {
  std::lock_guard<std::mutex> g(_lock);
  const float listener = AudioListener::volume();
  const bool listenerPaused = AudioListener::pause();
  AudioMixer& mixer = AudioMixer::main();
  uint64_t version = mixer.groupGains(_groupGains);
  bool relayout = version != _layoutVersion;
  _layoutVersion = version;
  for (auto& [id, c] : _channels) {
    if (relayout) c.groupIndex = mixer.groupIndex(c.settings.group);
    // Skipped voices keep their position and resume from it, unlike muted ones, which move on.
    if (listenerPaused && !c.settings.ignoreListenerPause) continue;
    const float pitch = c.settings.pitch;
    // Written as a negation so that a NaN pitch is held too.
    if (!(pitch > 0)) continue;
    // A negative index turns into a huge size_t and so also falls back to entry 0.
    size_t group = size_t(c.groupIndex) < _groupGains.size() ? size_t(c.groupIndex) : 0;
    // Volume is limited to 1, but a shot's scale is not: volume 0.5, group 0.8 and listener 1 give
    // 0.4, and a scale of 1.5 raises that to 0.6.
    float gain = c.settings.mute ? 0.0f : std::clamp(c.settings.volume, 0.0f, 1.0f) * _groupGains[group] * listener;
    if (c.hasMain && !c.main.ended && !c.main.paused) mixVoice(c.main, out, frames, gain, pitch);
    for (Voice& v : c.shots)
      if (!v.ended && !v.paused) mixVoice(v, out, frames, gain * v.scale, pitch);
  }
}

}  // namespace engine
