/*
 * Plays an audio file in a loop through one GStreamer playbin held for the object's life.
 * PlayUntil blocks its thread on the pipeline bus, popping only end-of-stream, error and
 * application messages until the deadline. Wake posts an application message onto that same bus,
 * which ends the wait early. The pipeline goes to PLAYING for each call and back to NULL before a
 * started call returns.
 */
#include "system/LoopedSound.h"

#include <glog/logging.h>
#include <gst/gst.h>

namespace sys {
namespace {

// The decoder hands on an MP3 frame (26 ms) at a time, and every buffer wakes
// the sink's chain: a quarter of a second per buffer costs a third as much CPU
// while an alarm sounds for up to a day.
constexpr char kAudioFilter[] = "audioconvert ! audiobuffersplit output-buffer-duration=1/4";

}  // namespace

LoopedSound::LoopedSound() {
  gst_init(nullptr, nullptr);
  // Without a playbin every method returns at once and PlayUntil fails.
  m_playbin = gst_element_factory_make("playbin", nullptr);
  if (!m_playbin) return;
  // Any video stream goes to a sink that discards it, so no window is needed.
  g_object_set(m_playbin, "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
  GError* error = nullptr;
  // TRUE makes the parsed bin expose its unlinked pads as ghost pads, so playbin can link it as
  // one element.
  GstElement* filter = gst_parse_bin_from_description(kAudioFilter, TRUE, &error);
  if (filter) g_object_set(m_playbin, "audio-filter", filter, nullptr);
  else LOG(WARNING) << "声音合并缓冲不可用，照常播放:" << (error ? error->message : "");
  g_clear_error(&error);
}

LoopedSound::~LoopedSound() {
  if (!m_playbin) return;
  gst_element_set_state(m_playbin, GST_STATE_NULL);
  gst_object_unref(m_playbin);
}

void LoopedSound::Wake() {
  if (!m_playbin) return;
  GstBus* bus = gst_element_get_bus(m_playbin);
  gst_bus_post(bus, gst_message_new_application(GST_OBJECT(m_playbin), gst_structure_new_empty("wake")));
  gst_object_unref(bus);
}

LoopedSound::End LoopedSound::PlayUntil(const std::string& path, std::chrono::steady_clock::time_point until) {
  // Reset first, so a call that fails before playback reports zero plays.
  m_plays = 0;
  if (!m_playbin) return End::kFailed;
  GError* error = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &error);
  if (!uri) {
    LOG(ERROR) << "声音文件路径无效:" << path << " " << (error ? error->message : "");
    g_clear_error(&error);
    return End::kFailed;
  }
  g_object_set(m_playbin, "uri", uri, nullptr);
  g_free(uri);
  if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    LOG(ERROR) << "声音播放出错:" << path << " 无法开始";
    return End::kFailed;
  }
  m_plays = 1;
  GstBus* bus = gst_element_get_bus(m_playbin);
  const auto types = static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION);
  End end = End::kTimeUp;
  for (;;) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    // Waits at most the time left; a null message means the deadline passed with nothing on the
    // bus.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, static_cast<GstClockTime>(wait), types);
    if (!message) break;
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_ERROR) {
      GError* failure = nullptr;
      gst_message_parse_error(message, &failure, nullptr);
      LOG(ERROR) << "声音播放出错:" << path << " " << (failure ? failure->message : "");
      g_clear_error(&failure);
      end = End::kFailed;
    } else if (type == GST_MESSAGE_APPLICATION) {
      // Any application message counts as a wake, not only the one Wake posts.
      end = End::kWoken;
    } else {
      // The end of the file: from its start again.
      gst_element_seek_simple(m_playbin, GST_FORMAT_TIME,
                              static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
      ++m_plays;
    }
    gst_message_unref(message);
    if (end != End::kTimeUp) break;
  }
  gst_object_unref(bus);
  // Stops playback after every started call, so the next call begins from a stopped pipeline.
  gst_element_set_state(m_playbin, GST_STATE_NULL);
  return end;
}

}  // namespace sys
