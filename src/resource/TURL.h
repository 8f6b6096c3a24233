#pragma once
// Address of a document or folder: protocol, host, path, file name (or a mask
// list for folders), FTP credentials and, for folders, the listing.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "resource/TFileMask.h"

enum class TURLProtocol : std::uint8_t { file = 0, ftp = 1, http = 2, unknown = 3 };

// One entry of a folder listing.
class TFolderItem {
public:
  static constexpr std::uint8_t kFolder = 0;
  static constexpr std::uint8_t kFile = 1;

  TFolderItem(std::uint8_t kind, std::string name, bool link = false, std::string identity = std::string())
      : Kind(kind), Name(std::move(name)), Link(link), Identity(std::move(identity)) {}

  std::uint8_t Kind;  // 0 folder, 1 file
  std::string Name;   // bare entry name
  // A symbolic link, where the driver can tell (FTP listings that mark
  // links); local listings leave it false: ask the file system.
  bool Link;
  // Of a folder, where the driver can tell: the same text for two entries
  // that reach one folder (a link and the folder it names); empty when
  // unknown. Local folders give device and inode, FTP servers the MLSD
  // "unique" fact.
  std::string Identity;
};

class TURL {
public:
  explicit TURL(const std::string& text = std::string());
  // Copies every field but the listing (Listed becomes false).
  TURL(const TURL& source);
  TURL& operator=(const TURL& source);
  static TURL CreateNative(const std::string& nativeName);

  bool Listed = false;
  // Why the last listing is incomplete; empty when it was read whole. A
  // driver that keeps what it read of a listing that failed (FTP) puts the
  // reason here, so an empty listing is not taken for an empty folder.
  std::string ListError;
  TURLProtocol Protocol = TURLProtocol::file;
  // The scheme as written, for an unknown protocol ("https", "HTTP"); empty
  // for the known ones. The HTTP driver, which serves unknown protocols,
  // fetches the URL with it, so an https address is never read as plain http.
  std::string Scheme;
  std::string Host;
  std::string Path;
  std::string FileName;
  std::string User;
  std::string Password;
  bool Passive = false;
  std::vector<std::unique_ptr<TFolderItem>> Items;

  void SetURL(const std::string& text);
  std::string GetURL() const;
  // A web address: http, or https (which the HTTP driver serves too).
  bool IsWeb() const;
  void SetNativeName(const std::string& name);
  std::string GetNativeName() const;
  std::string GetProtocolName() const;
  void SetProtocolName(const std::string& name);

  void SetPath(const std::string& value);
  void SetFileName(const std::string& value);
  void SetUser(const std::string& value);
  void SetPassword(const std::string& value);
  void SetPassive(bool value);

  std::string GetFileExt() const;
  void Assign(const TURL& source);

  // The folder listing, read through the URL system on first access.
  int GetCount();
  TFolderItem& GetItem(int index);

  bool MatchesFilter(const std::string& name) const;

  // Forwarded to the protocol driver of the URL's protocol name.
  bool IsConnected();
  void Connect();
  void Disconnect();
  void DeleteFile();
  void GetFile(std::string& text);
  void PutFile(const std::string& text);

private:
  void EnsureListed();
};

// A URL text ("http://joe:secret@host/a.xml") or host text
// ("joe:secret@host") as messages and the log may show it: a password written
// into it becomes "***" ("http://joe:***@host/a.xml").
std::string HidePassword(const std::string& text);

// Raises std::out_of_range "List index out of bounds (index)" (the folder
// listing and recent-URL lists).
[[noreturn]] void RaiseListIndexError(int index);

// True when name matches one of the ";"-separated masks in maskList.
bool MatchesMaskList(const std::string& maskList, const std::string& name);
// True when name matches the single mask ("*", "?", "[set]", case-blind ASCII).
bool MatchesMask(const std::string& mask, const std::string& name);
