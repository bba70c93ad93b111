/*
 * Explains a refused open by comparing the device's group and mode with the user's groups. The
 * cases go from the device to the user: a group of root, a group this login has, one the user has
 * joined since, and one the user is not in. The device and the group file are looked up under the
 * host's root, but the user and the login's groups are those of the running process.
 */
#include "device_rights.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace handheld::probe {

namespace {

struct GroupEntry {
  std::string name;
  std::vector<std::string> members;
  bool found = false;
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline gives no part after a final separator: "lp:x:7:" yields three parts, and this adds the
  // empty fourth, the member list.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The group file's line for gid: name:password:gid:member,member,...
GroupEntry GroupOf(const ProbeHost& host, gid_t gid) {
  std::istringstream lines(ReadUnderRoot(host, "/etc/group"));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields = Split(line, ':');
    if (fields.size() < 3 || fields[2] != std::to_string(gid)) continue;
    GroupEntry entry{fields[0], {}, true};
    if (fields.size() > 3 && !fields[3].empty()) entry.members = Split(fields[3], ',');
    return entry;
  }
  // A gid without a line in the file goes by its number, so the advice still has something to call
  // it.
  return {std::to_string(gid), {}, false};
}

bool InThisLogin(gid_t gid) {
  // The effective group is checked by itself because POSIX leaves open whether getgroups lists it.
  if (getegid() == gid) return true;
  int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // The second call may fail with -1; the loop then runs no round and the answer is no.
  count = getgroups(count, groups.data());
  for (int i = 0; i < count; ++i) {
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  }
  return false;
}

std::string Mode(mode_t mode) {
  // The mask leaves at most four octal digits, as in "0660", so 8 bytes hold them and the final
  // zero.
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

std::string RightsAdvice(const ProbeHost& host, const std::string& device) {
  struct stat info {};
  if (stat(UnderRoot(host, device).c_str(), &info) != 0) return "check its rights (ls -l " + device + ")";
  if (info.st_gid == 0) {
    return "only root may open it (owner " + std::to_string(info.st_uid) + ", group root, mode " +
           Mode(info.st_mode) + "): ask your administrator for a udev rule that gives it a group of users";
  }
  GroupEntry group = GroupOf(host, info.st_gid);
  const passwd* user = getpwuid(geteuid());
  std::string user_name = user != nullptr ? user->pw_name : "";
  if (InThisLogin(info.st_gid)) {
    // Both group bits are needed: mode 0640 leaves 040 here, which is read without write.
    if ((info.st_mode & 060) != 060) {
      return "you are in its group " + group.name + ", but the group may not read and write it (mode " +
             Mode(info.st_mode) + "): ask your administrator for a udev rule that gives the group both";
    }
    return "you are in its group " + group.name + ", but opening it was still refused (ls -l " + device + ")";
  }
  // The user's primary group stands in the passwd entry and is often not repeated in the group
  // file's member list, so both are consulted.
  bool in_group_file = user != nullptr && user->pw_gid == info.st_gid;
  for (const std::string& member : group.members) in_group_file = in_group_file || member == user_name;
  if (in_group_file) {
    return "it belongs to group " + group.name + ", which you joined after this login began: log out and in "
           "again (a new login brings the group in)";
  }
  return "it belongs to group " + group.name + ", which you are not in: sudo usermod -aG " + group.name +
         " $USER, then log out and in again (a new login brings the group in)";
}

}  // namespace handheld::probe
