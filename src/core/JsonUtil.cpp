/*
 * Turns the server's JSON message bodies into the terminal's records, and builds the JSON bodies
 * the terminal sends back. Each public reader hands its body to ReadBody, which parses it and runs
 * a lambda built from the small field readers. A body that does not parse becomes kNotJson before
 * anything is touched, and a Json::Exception thrown by any field reader becomes kTypeError. The
 * list readers build into locals and assign at the end; the login, device, live, detail and
 * broadcast readers write into their target field by field. The registration goes out through
 * jsoncpp's writer, and the status report through a format string with its own escaping.
 */
#include "core/JsonUtil.h"

#include <glog/logging.h>
#include <json/json.h>

#include "tools/Format.h"
#include "tools/JsonInput.h"

namespace core {
namespace {

// Runs a reader over a parsed body; a type error is logged with the library's message.
template <typename Read>
ReadResult ReadBody(const std::string& body, Read read) {
  // Not logged: the dispatcher has logged every body it received.
  const auto root = tools::ParseJson(body);
  // A parse failure returns before the reader runs, so the target keeps every value it had.
  if (!root) return ReadResult::kNotJson;
  // If a later field throws, the fields the reader has already written stay written.
  try {
    read(*root);
    return ReadResult::kOk;
  } catch (const Json::Exception& e) {
    LOG(ERROR) << "报文字段类型错误:" << e.what();
    return ReadResult::kTypeError;
  }
}

// This has no type check of its own. A missing or null key reads as 0 through jsoncpp's null
// conversion, while a value asInt cannot convert throws and fails the body.
int Int(const Json::Value& object, const char* key) { return object[key].asInt(); }

std::string Text(const Json::Value& object, const char* key) {
  const Json::Value& value = object[key];
  // Unlike Int, a missing key fails here: the null it reads is not a string, and the logic error
  // thrown is a Json::Exception that ReadBody turns into kTypeError.
  if (!value.isString()) Json::throwLogicError(std::string("\"") + key + "\" is not a string");
  return value.asString();
}

void OptionalText(const Json::Value& object, const char* key, std::string& target) {
  // A missing or null key leaves target as it was, so a default or an earlier value survives; any
  // other non-string still fails through Text.
  if (object.isMember(key) && !object[key].isNull()) target = Text(object, key);
}

MediaFile ReadMediaFile(const Json::Value& value) {
  MediaFile file;
  file.Id = Text(value, "Id");
  file.Order = Int(value, "Order");
  file.Name = Text(value, "Name");
  file.StateId = Int(value, "StateId");
  file.State = Text(value, "State");
  file.TrueWebPath = Text(value, "TrueWebPath");
  // Read as 64-bit so that a size above the int range is kept whole.
  file.Size = value["Size"].asInt64();
  file.Time = Text(value, "Time");
  file.FileType = Int(value, "FileType");
  return file;
}

// The columns a job list carries depend on the message.
enum class JobSource { kLogin, kListUpdate, kTodayJobs };

// The fields read depend on source: Name is optional only at login, State is skipped in list
// updates and Level is skipped in today's jobs. A skipped field keeps the value JobEntry starts
// with.
JobEntry ReadJobEntry(const Json::Value& value, JobSource source) {
  JobEntry job;
  job.OrderNo = Int(value, "OrderNo");
  job.Id = Int(value, "Id");
  if (source == JobSource::kLogin) OptionalText(value, "Name", job.Name);
  else job.Name = Text(value, "Name");
  job.BootTime = Text(value, "BootTime");
  job.StopTime = Text(value, "StopTime");
  if (source != JobSource::kListUpdate) job.State = Int(value, "State");
  if (source != JobSource::kTodayJobs) job.Level = Int(value, "Level");
  return job;
}

void ReadLiveObject(const Json::Value& value, LiveInfo& live) {
  live.LivePath = Text(value, "LivePath");
  live.State = Int(value, "State");
  live.Id = Text(value, "Id");
}

void ReadDevice(const Json::Value& value, DeviceInfo& device) {
  device.Id = Int(value, "Id");
  OptionalText(value, "DeviceName", device.DeviceName);
  OptionalText(value, "Ip", device.Ip);
  device.RoomId = Int(value, "RoomId");
  OptionalText(value, "Position", device.Position);
  device.BuildingId = Int(value, "BuildingId");
  OptionalText(value, "BuildingName", device.BuildingName);
  device.Type = Int(value, "Type");
  device.Volume = Int(value, "Volume");
  device.FloorNumber = Int(value, "FloorNumber");
  OptionalText(value, "AssetNumber", device.AssetNumber);
}

// Escapes text for the inside of a JSON string literal: the quote, the backslash and newline,
// carriage return and tab get their short escapes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) out += tools::FormatText("\\u%04x", c);
        else out += c;
    }
  }
  return out;
}

}  // namespace

ReadResult ReadRegisterReply(const std::string& body, int& code) {
  // A missing ID gives a code of 0.
  return ReadBody(body, [&](const Json::Value& root) { code = Int(root, "ID"); });
}

ReadResult ReadLoginReply(const std::string& body, TerminalState& state) {
  return ReadBody(body, [&](const Json::Value& root) {
    // The device is read with Int and OptionalText only, so a missing DeviceRt sets the device's
    // numbers to 0 and leaves its optional texts alone.
    ReadDevice(root["DeviceRt"], state.device);
    state.Time = Text(root, "Time");
    state.WeekendSetting = Int(root, "WeekendSetting");
    state.ImageSpeed = Int(root, "ImageSpeed");
    state.TextSpeed = Int(root, "TextSpeed");
    // Each login replaces today's jobs: a reconnect must not list them twice.
    state.todayJobs.clear();
    for (const auto& job : root["TodayJob"]) state.todayJobs.push_back(ReadJobEntry(job, JobSource::kLogin));
    const Json::Value& live = root["LiveJob"];
    // A null LiveJob only zeroes State; the path and id of the last live stream stay in
    // state.live.
    if (live.isNull()) state.live.State = 0;
    else ReadLiveObject(live, state.live);
    state.switchSettings.clear();
    for (const auto& value : root["SwitchSetting"]) {
      SwitchSetting setting;
      setting.Id = Int(value, "Id");
      setting.SettingValue = Int(value, "SettingValue");
      OptionalText(value, "BootTime", setting.BootTime);
      OptionalText(value, "ShutdownTime", setting.ShutdownTime);
      state.switchSettings.push_back(setting);
    }
    // This is reached only when every field above has been read; a type error earlier leaves
    // fullScreen as it was.
    state.fullScreen = 0;
  });
}

ReadResult ReadDeviceUpdate(const std::string& body, DeviceInfo& device, bool& sameDevice) {
  // Cleared before parsing, so kNotJson always comes with sameDevice false.
  sameDevice = false;
  return ReadBody(body, [&](const Json::Value& root) {
    // An update for another device returns kOk with sameDevice false and changes nothing. Ip,
    // RoomId and AssetNumber are never touched here.
    if (Int(root, "Id") != device.Id) return;
    sameDevice = true;
    device.DeviceName = Text(root, "DeviceName");
    device.Position = Text(root, "Position");
    device.BuildingId = Int(root, "BuildingId");
    device.BuildingName = Text(root, "BuildingName");
    device.Type = Int(root, "Type");
    device.Volume = Int(root, "Volume");
    device.FloorNumber = Int(root, "FloorNumber");
  });
}

ReadResult ReadJobListUpdate(const std::string& body, std::vector<JobEntry>& jobs) {
  return ReadBody(body, [&](const Json::Value& root) {
    std::vector<JobEntry> read;
    // The body's root is the list itself. Entries are read into a local, so jobs changes only when
    // every entry reads; a bad third entry leaves the old list whole.
    for (const auto& job : root) read.push_back(ReadJobEntry(job, JobSource::kListUpdate));
    jobs = std::move(read);
  });
}

ReadResult ReadTodayJobs(const std::string& body, std::vector<JobEntry>& jobs, LiveInfo& live) {
  return ReadBody(body, [&](const Json::Value& root) {
    std::vector<JobEntry> read;
    for (const auto& job : root["TodayJob"]) read.push_back(ReadJobEntry(job, JobSource::kTodayJobs));
    LiveInfo readLive;
    // A null LiveJob leaves readLive default-built, so live is reset rather than kept, unlike at
    // login.
    if (!root["LiveJob"].isNull()) ReadLiveObject(root["LiveJob"], readLive);
    jobs = std::move(read);
    live = readLive;
  });
}

ReadResult ReadLiveUpdate(const std::string& body, LiveInfo& live) {
  return ReadBody(body, [&](const Json::Value& root) {
    // This message names its keys SMSRPath and ID, not LivePath and Id as the login's LiveJob
    // does. Fields are written one by one, so a type error can leave live half updated.
    live.LivePath = Text(root, "SMSRPath");
    live.State = Int(root, "State");
    live.Id = Text(root, "ID");
  });
}

ReadResult ReadJobDetail(const std::string& body, JobDetail& detail) {
  return ReadBody(body, [&](const Json::Value& root) {
    detail.Id = Int(root, "Id");
    detail.Name = Text(root, "Name");
    detail.StartDay = Text(root, "StartDay");
    detail.EndDay = Text(root, "EndDay");
    detail.Pattern = Int(root, "Pattern");
    OptionalText(root, "SelectDay", detail.SelectDay);
    detail.Level = Int(root, "Level");
    detail.Volume = Int(root, "Volume");
    detail.Type = Int(root, "Type");
    detail.TemplateId = Int(root, "TemplateId");
    detail.TemplateName = Text(root, "TemplateName");
    detail.TemplateCount = Int(root, "TemplateCount");
    detail.HasFoot = Int(root, "HasFoot");
    detail.CanEdit = Int(root, "CanEdit");
    // A detail read again replaces its lists: a job picked twice must not play its music twice.
    detail.Musics.clear();
    for (const auto& music : root["Musics"]) detail.Musics.push_back(ReadMediaFile(music));
    const Json::Value& times = root["JobTimes"];
    // A missing JobTimes reads as null, so Mode and Number fall to 0 and Times stays empty.
    detail.TimesMode = Int(times, "Mode");
    detail.TimesNumber = Int(times, "Number");
    detail.Times.clear();
    // Each time pair needs both texts; a missing StopTime fails the whole detail.
    for (const auto& time : times["Times"]) detail.Times.push_back({Text(time, "BootTime"), Text(time, "StopTime")});
    detail.ScreenFiles.clear();
    for (const auto& screen : root["ScreenFiles"]) {
      ScreenFile files;
      files.IdentifyId = Int(screen, "IdentifyId");
      for (const auto& file : screen["Files"]) files.Files.push_back(ReadMediaFile(file));
      detail.ScreenFiles.push_back(std::move(files));
    }
  });
}

ReadResult ReadAudioBroadcast(const std::string& body, AudioBroadcast& broadcast) {
  return ReadBody(body, [&](const Json::Value& root) {
    broadcast.ID = Int(root, "ID");
    broadcast.Name = Text(root, "Name");
    broadcast.PLevel = Int(root, "PLevel");
    broadcast.FileID = Text(root, "FileID");
    broadcast.FileName = Text(root, "FileName");
    broadcast.WebPath = Text(root, "WebPath");
    broadcast.Volume = Int(root, "Volume");
    broadcast.SessionId = Text(root, "SessionId");
  });
}

ReadResult ReadSetting(const std::string& body, int& value) {
  return ReadBody(body, [&](const Json::Value& root) { value = Int(root, "SettingValue"); });
}

std::string WriteRegisterInfo(const RegisterInfo& info) {
  Json::Value root(Json::objectValue);
  // Always sent as empty text.
  root["AssetNumber"] = "";
  root["BuildingId"] = info.BuildingId;
  root["DeviceName"] = info.DeviceName;
  root["FloorNumber"] = info.FloorNumber;
  root["Ip"] = info.Ip;
  root["Position"] = info.Position;
  root["RoomId"] = info.RoomId;
  root["Type"] = info.Type;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, root) + "\n";
}

std::string StatusReportBody(const StatusReport& report, int clientId, const LiveInfo& live,
                             const AudioBroadcast& broadcast) {
  // Every kind but live sends Type 1.
  int type = 1;
  std::string id, name, fileId = report.FileID, fileName = report.FileName;
  switch (report.Kind) {
    // A live report names the stream by its id and path and keeps the report's file fields.
    case kReportLive:
      type = 0;
      id = live.Id;
      name = live.LivePath;
      break;
    // Job and file reports send the job's id and name with the report's own file.
    case kReportJob:
    case kReportFile:
      id = std::to_string(report.job.Id);
      name = report.job.Name;
      break;
    // An audio report takes its id, name and both file fields from the broadcast, setting the
    // report's file aside.
    case kReportAudio:
      id = std::to_string(broadcast.ID);
      name = broadcast.Name;
      fileId = broadcast.FileID;
      fileName = broadcast.FileName;
      break;
    // Any other kind yields empty text, not a body.
    default:
      return std::string();
  }
  // Every text passes through Escaped. For example, kReportJob with clientId 7, State 2 and job 15
  // named A gives {"ID":7,"State":2,"Type":1,"BCID":"15","BCName":"A",...}, followed by the
  // report's file fields.
  return tools::FormatText(
      "{\"ID\":%d,\"State\":%d,\"Type\":%d,\"BCID\":\"%s\",\"BCName\":\"%s\",\"FileID\":\"%s\",\"FileName\":\"%s\"}",
      clientId, report.State, type, Escaped(id).c_str(), Escaped(name).c_str(), Escaped(fileId).c_str(),
      Escaped(fileName).c_str());
}

}  // namespace core
