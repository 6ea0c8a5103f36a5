/*
 * Reads server reply bodies into records and writes the request bodies. Each Read function goes
 * through ReadBody: a parse failure is returned as it is, and a field error raised inside the
 * reader is caught, logged and returned. Some readers fill a local copy and assign it at the end,
 * so a failure leaves their targets untouched. The others write fields in place, so a failure
 * partway leaves earlier fields new and later ones old.
 */
#include "payloads/JsonUtil.h"

#include <glog/logging.h>
#include <json/json.h>

#include "payloads/JsonWriter.h"
#include "tools/JsonInput.h"

namespace payloads {
namespace {

// Runs a reader over a parsed body; a type error is logged with the library's message.
template <typename Read>
tools::Outcome<> ReadBody(const std::string& body, Read read) {
  // Not logged: the dispatcher has logged every body it received.
  const auto root = tools::ParseJson(body);
  // Returned without logging.
  if (!root) return root.Why();
  // A reader that returns early, such as a device update for another Id, still counts as success.
  tools::Outcome<> result = tools::CatchFieldErrors([&]() -> tools::Outcome<> {
    read(*root);
    return {};
  });
  if (!result) LOG(ERROR) << "报文字段类型错误:" << result.Why().text;
  return result;
}

using tools::JsonInt;
using tools::JsonText;

void OptionalText(const Json::Value& object, const char* key, std::string& target) {
  // An absent or null key leaves `target` as it was; a present value of another type still goes to
  // JsonText.
  if (object.isMember(key) && !object[key].isNull()) target = JsonText(object, key);
}

MediaFile ReadMediaFile(const Json::Value& value) {
  MediaFile file;
  file.Id = JsonText(value, "Id");
  file.Order = JsonInt(value, "Order");
  file.Name = JsonText(value, "Name");
  file.StateId = JsonInt(value, "StateId");
  file.State = JsonText(value, "State");
  file.TrueWebPath = JsonText(value, "TrueWebPath");
  // Read directly, not through the helpers; on a const object an absent key gives null, which
  // reads as 0.
  file.Size = value["Size"].asInt64();
  file.Time = JsonText(value, "Time");
  file.FileType = JsonInt(value, "FileType");
  return file;
}

// The columns a job list carries depend on the message.
enum class JobSource { kLogin, kListUpdate, kTodayJobs };

// kLogin makes Name optional and reads State and Level. kListUpdate reads Level but not State, and
// kTodayJobs reads State but not Level. Fields that are not read keep JobEntry's defaults.
JobEntry ReadJobEntry(const Json::Value& value, JobSource source) {
  JobEntry job;
  job.OrderNo = JsonInt(value, "OrderNo");
  job.Id = JsonInt(value, "Id");
  if (source == JobSource::kLogin) OptionalText(value, "Name", job.Name);
  else job.Name = JsonText(value, "Name");
  job.BootTime = JsonText(value, "BootTime");
  job.StopTime = JsonText(value, "StopTime");
  if (source != JobSource::kListUpdate) job.State = JsonInt(value, "State");
  if (source != JobSource::kTodayJobs) job.Level = JsonInt(value, "Level");
  return job;
}

void ReadLiveObject(const Json::Value& value, LiveInfo& live) {
  // All three keys are required here, unlike the update message's own key names.
  live.LivePath = JsonText(value, "LivePath");
  live.State = JsonInt(value, "State");
  live.Id = JsonText(value, "Id");
}

void ReadDevice(const Json::Value& value, DeviceInfo& device) {
  // Written in place, so an absent optional text keeps the device's earlier value.
  device.Id = JsonInt(value, "Id");
  OptionalText(value, "DeviceName", device.DeviceName);
  OptionalText(value, "Ip", device.Ip);
  device.RoomId = JsonInt(value, "RoomId");
  OptionalText(value, "Position", device.Position);
  device.BuildingId = JsonInt(value, "BuildingId");
  OptionalText(value, "BuildingName", device.BuildingName);
  device.Type = JsonInt(value, "Type");
  device.Volume = JsonInt(value, "Volume");
  device.FloorNumber = JsonInt(value, "FloorNumber");
  OptionalText(value, "AssetNumber", device.AssetNumber);
}

}  // namespace

tools::Outcome<> ReadRegisterReply(const std::string& body, int& code) {
  // `code` is changed only when the body parses and "ID" reads.
  return ReadBody(body, [&](const Json::Value& root) { code = JsonInt(root, "ID"); });
}

tools::Outcome<> ReadLoginReply(const std::string& body, TerminalState& state) {
  return ReadBody(body, [&](const Json::Value& root) {
    // Written in place: a field error partway leaves the device and earlier fields replaced and
    // the rest as before.
    ReadDevice(root["DeviceRt"], state.device);
    state.Time = JsonText(root, "Time");
    state.WeekendSetting = JsonInt(root, "WeekendSetting");
    state.ImageSpeed = JsonInt(root, "ImageSpeed");
    state.TextSpeed = JsonInt(root, "TextSpeed");
    // Each login replaces today's jobs: a reconnect must not list them twice.
    state.todayJobs.clear();
    for (const auto& job : root["TodayJob"]) state.todayJobs.push_back(ReadJobEntry(job, JobSource::kLogin));
    const Json::Value& live = root["LiveJob"];
    // A null or absent LiveJob sets only State; the path and Id keep their earlier values.
    if (live.isNull()) state.live.State = 0;
    else ReadLiveObject(live, state.live);
    // Replaced like today's jobs, so a reconnect does not duplicate the settings.
    state.switchSettings.clear();
    for (const auto& value : root["SwitchSetting"]) {
      SwitchSetting setting;
      setting.Id = JsonInt(value, "Id");
      setting.SettingValue = JsonInt(value, "SettingValue");
      OptionalText(value, "BootTime", setting.BootTime);
      OptionalText(value, "ShutdownTime", setting.ShutdownTime);
      state.switchSettings.push_back(setting);
    }
    // Reached only when every field above has read.
    state.fullScreen = 0;
  });
}

tools::Outcome<> ReadDeviceUpdate(const std::string& body, DeviceInfo& device, bool& sameDevice) {
  // Reset before parsing, so it is false after a parse failure or an Id mismatch.
  sameDevice = false;
  return ReadBody(body, [&](const Json::Value& root) {
    // An update for another Id leaves `device` untouched and still succeeds.
    if (JsonInt(root, "Id") != device.Id) return;
    sameDevice = true;
    // These texts are required here, unlike at login; Ip, RoomId and AssetNumber are left
    // unchanged.
    device.DeviceName = JsonText(root, "DeviceName");
    device.Position = JsonText(root, "Position");
    device.BuildingId = JsonInt(root, "BuildingId");
    device.BuildingName = JsonText(root, "BuildingName");
    device.Type = JsonInt(root, "Type");
    device.Volume = JsonInt(root, "Volume");
    device.FloorNumber = JsonInt(root, "FloorNumber");
  });
}

tools::Outcome<> ReadJobListUpdate(const std::string& body, std::vector<JobEntry>& jobs) {
  return ReadBody(body, [&](const Json::Value& root) {
    std::vector<JobEntry> read;
    // The root is itself the array. `jobs` is replaced whole, and only after every entry has read.
    for (const auto& job : root) read.push_back(ReadJobEntry(job, JobSource::kListUpdate));
    jobs = std::move(read);
  });
}

tools::Outcome<> ReadTodayJobs(const std::string& body, std::vector<JobEntry>& jobs, LiveInfo& live) {
  return ReadBody(body, [&](const Json::Value& root) {
    std::vector<JobEntry> read;
    for (const auto& job : root["TodayJob"]) read.push_back(ReadJobEntry(job, JobSource::kTodayJobs));
    LiveInfo readLive;
    // A null LiveJob gives a default LiveInfo, unlike the login reply, which keeps the old fields.
    if (!root["LiveJob"].isNull()) ReadLiveObject(root["LiveJob"], readLive);
    // Both are assigned together at the end, so a failure leaves both untouched.
    jobs = std::move(read);
    live = readLive;
  });
}

tools::Outcome<> ReadLiveUpdate(const std::string& body, LiveInfo& live) {
  return ReadBody(body, [&](const Json::Value& root) {
    // This message names the path SMSRPath and the Id "ID".
    live.LivePath = JsonText(root, "SMSRPath");
    live.State = JsonInt(root, "State");
    live.Id = JsonText(root, "ID");
  });
}

tools::Outcome<> ReadJobDetail(const std::string& body, JobDetail& detail) {
  return ReadBody(body, [&](const Json::Value& root) {
    // Written in place: the scalar fields are read before any list is cleared.
    detail.Id = JsonInt(root, "Id");
    detail.Name = JsonText(root, "Name");
    detail.StartDay = JsonText(root, "StartDay");
    detail.EndDay = JsonText(root, "EndDay");
    detail.Pattern = JsonInt(root, "Pattern");
    OptionalText(root, "SelectDay", detail.SelectDay);
    detail.Level = JsonInt(root, "Level");
    detail.Volume = JsonInt(root, "Volume");
    detail.Type = JsonInt(root, "Type");
    detail.TemplateId = JsonInt(root, "TemplateId");
    detail.TemplateName = JsonText(root, "TemplateName");
    detail.TemplateCount = JsonInt(root, "TemplateCount");
    detail.HasFoot = JsonInt(root, "HasFoot");
    detail.CanEdit = JsonInt(root, "CanEdit");
    // A detail read again replaces its lists: a job picked twice must not play its music twice.
    detail.Musics.clear();
    for (const auto& music : root["Musics"]) detail.Musics.push_back(ReadMediaFile(music));
    const Json::Value& times = root["JobTimes"];
    // Mode and Number are required inside JobTimes.
    detail.TimesMode = JsonInt(times, "Mode");
    detail.TimesNumber = JsonInt(times, "Number");
    detail.Times.clear();
    // Each entry becomes one BootTime and StopTime pair.
    for (const auto& time : times["Times"]) detail.Times.push_back({JsonText(time, "BootTime"), JsonText(time, "StopTime")});
    detail.ScreenFiles.clear();
    for (const auto& screen : root["ScreenFiles"]) {
      ScreenFile files;
      files.IdentifyId = JsonInt(screen, "IdentifyId");
      // Each screen's files go into a fresh ScreenFile, so they never mix with another screen's
      // files.
      for (const auto& file : screen["Files"]) files.Files.push_back(ReadMediaFile(file));
      detail.ScreenFiles.push_back(std::move(files));
    }
  });
}

tools::Outcome<> ReadAudioBroadcast(const std::string& body, AudioBroadcast& broadcast) {
  return ReadBody(body, [&](const Json::Value& root) {
    // All eight fields are required and written in place.
    broadcast.ID = JsonInt(root, "ID");
    broadcast.Name = JsonText(root, "Name");
    broadcast.PLevel = JsonInt(root, "PLevel");
    broadcast.FileID = JsonText(root, "FileID");
    broadcast.FileName = JsonText(root, "FileName");
    broadcast.WebPath = JsonText(root, "WebPath");
    broadcast.Volume = JsonInt(root, "Volume");
    broadcast.SessionId = JsonText(root, "SessionId");
  });
}

tools::Outcome<> ReadSetting(const std::string& body, int& value) {
  // `value` is changed only when the body parses and "SettingValue" reads.
  return ReadBody(body, [&](const Json::Value& root) { value = JsonInt(root, "SettingValue"); });
}

std::string WriteRegisterInfo(const RegisterInfo& info) {
  // AssetNumber is sent as empty text, and the keys go in this order.
  return JsonObjectWriter()
             .Add("AssetNumber", "")
             .Add("BuildingId", info.BuildingId)
             .Add("DeviceName", info.DeviceName)
             .Add("FloorNumber", info.FloorNumber)
             .Add("Ip", info.Ip)
             .Add("Position", info.Position)
             .Add("RoomId", info.RoomId)
             .Add("Type", info.Type)
             .Text() +
         "\n";
}

std::string StatusReportBody(const StatusReport& report, int clientId, const LiveInfo& live,
                             const AudioBroadcast& broadcast) {
  // Type 1 is the default; live reports use 0.
  int type = 1;
  // The file fields come from the report unless the kind is an audio broadcast.
  std::string id, name, fileId = report.FileID, fileName = report.FileName;
  switch (report.Kind) {
    case kReportLive:
      type = 0;
      id = live.Id;
      name = live.LivePath;
      break;
    case kReportJob:
    // Job and file reports both name the job by its Id and Name.
    case kReportFile:
      id = std::to_string(report.job.Id);
      name = report.job.Name;
      break;
    case kReportAudio:
      id = std::to_string(broadcast.ID);
      name = broadcast.Name;
      fileId = broadcast.FileID;
      fileName = broadcast.FileName;
      break;
    default:
      // An unknown Kind gives empty text and no object.
      return std::string();
  }
  return JsonObjectWriter()
      .Add("ID", clientId)
      .Add("State", report.State)
      .Add("Type", type)
      .Add("BCID", id)
      .Add("BCName", name)
      .Add("FileID", fileId)
      .Add("FileName", fileName)
      .Text();
}

}  // namespace payloads
