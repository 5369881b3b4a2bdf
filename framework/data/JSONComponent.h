#pragma once
// A scene component that owns one JSON document: read from local storage (stored preferences
// in parts, a data-folder file or a packaged resource), optionally replaced from an external
// source (web, cloud save, remote settings), and written back in the frame after it was
// flagged changed. Read components are registered by object name.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/json/JSON.h"

class JSONComponent : public engine::Behaviour {
  TW_CLASS(JSONComponent, engine::Behaviour)
public:
  enum class LocalStorageType : int32_t { PREFS = 0, FILE = 1, RESOURCES = 2 };
  enum class ExternalStorageType : int32_t { NONE = 0, WEB = 1, CLOUD = 2, SERVER = 3, REMOTE_SETTINGS = 4 };
  enum class StoragePreferenceType : int32_t { LOCAL_OVER_EXTERNAL = 0, EXTERNAL_OVER_LOCAL = 1 };
  enum class ExternalStorageActionResult : int32_t { SUCCESS = 0, ERROR = 1, NOT_AVAILABLE = 2 };
  // Raised after every external load with the component and the result (spelled so).
  using ExtrenalStorageEvent = engine::Event<JSONComponent*, ExternalStorageActionResult>;
  using ActiveJSONs = std::map<std::string, engine::Ref<JSONComponent>, std::less<>>;

  // Prefix of the preference keys, file name without suffix, or resource name.
  std::string storageName;
  // Where the document lives locally.
  LocalStorageType localStorageType = LocalStorageType::PREFS;
  // URL, cloud key or remote-setting key; suffixes are added at creation.
  std::string externalStorageName;
  // Append "_Android" to the external name at creation.
  bool platformSpecificExternalStorageName = false;
  // Append "_" and the lower-case build mode at creation.
  bool versionSpecificExternalStorageName = false;
  // The external source.
  ExternalStorageType externalStorageType = ExternalStorageType::NONE;
  // Whether an external document replaces the local one.
  StoragePreferenceType storagePreference = StoragePreferenceType::LOCAL_OVER_EXTERNAL;
  // The stored text is enciphered.
  bool secure = false;
  // When secure, a plain text that parses is accepted unchanged.
  bool allowUnsecureRead = true;
  // Missing storage is a logged error; list components then get no item array.
  bool requireFile = false;
  // Read the local document at creation.
  bool readOnAwake = false;
  // Run the external load at creation.
  bool loadFromExternalOnAwake = false;
  // A web load counts as a blocking network connection.
  bool blockingExternalLoad = false;
  // Never written or flagged; clear leaves the document alone.
  bool readOnly = false;
  // Write at the next per-frame step.
  bool changed = false;
  // Raised after every external load.
  ExtrenalStorageEvent loadedFromExternalStorageCallback;
  // Log reads, writes and external loads.
  bool verbose = false;
  // The document; empty until the first read or clear.
  engine::JSONNode json;
  // Local reads and writes so far.
  int updateCount = 0;
  // The last local read found a stored document it could not read (kept aside in the data
  // folder, logged); the document restarted empty and is written at the next per-frame step.
  bool readDamaged = false;

  JSONComponent() = default;

  // Reads the local document, registers the component and counts the update.
  virtual void readFromLocalStorage();
  // Writes the document now.
  virtual void writeToLocalStorage();
  // The plain write, bypassing derived writes.
  void writeJsonToLocalStorageDirectly();
  // Flags a write for the next per-frame step; ignored when readOnly.
  void setAsChanged();
  // Replaces the document by an empty object, written now or at the next per-frame step.
  virtual void clear(bool immediately);
  // Starts the external load.
  virtual void loadFromExternalStorage(bool forceOverwrite);
  // Applies an external result (none: nothing arrived).
  void loadFromExternalStorageReady(std::optional<engine::JSONNode> result, bool forceOverwrite);
  // Writes the document to the cloud save (CLOUD only).
  virtual void writeToExternalStorage();
  // A record of the document holds a number that is not finite or does not fit where it goes:
  // the stored text is kept as a damaged document's is (once a read), the line names the
  // document and the record, and the caller goes on from the record's default.
  void damagedRecord(std::string_view record);
  // The last local read met a damaged record.
  bool _readDamagedRecord() const { return _damagedRecordKept; }
  // The stored number under the key of the object (a number, or a numeric text): Fits when it
  // is finite and within [lo, hi], set in `out`; Damaged (a damaged record) otherwise, a finite
  // number still set in `out` for a caller that clamps it; Absent when the key holds no number.
  enum class StoredNumber { Absent, Fits, Damaged };
  StoredNumber storedNumber(const engine::JSONNode& object, std::string_view key, double lo, double hi,
                            std::string_view record, double& out);

  std::string getPlatformSpecificExternalStorageName() const;
  std::string getVersionSpecificExternalStorageName() const;

  engine::JSONNode _json() const { return json; }
  // Replaces the document without flagging it.
  void _json(engine::JSONNode document) { json = std::move(document); }
  ExternalStorageType _externalStorageType() const { return externalStorageType; }
  int _updateCount() const { return updateCount; }

  // The component registered under the object name, or null.
  static JSONComponent* get(std::string_view name);
  static ActiveJSONs& getActiveJSONComponents();
  // Flags every registered component that is not readOnly.
  static void setAllAsChanged();
  // Clears every registered component.
  static void clearAll(bool immediately);
  // Writes every registered component flagged changed now (instead of at its next per-frame
  // step) and saves the preferences; false when the save failed. For results that must be
  // stored before they are told: a run's report line, a claim.
  static bool writeAllChanged();

  void awake() override;
  void update() override;
  void onDestroy() override;

protected:
  // Called when an external document replaced the document.
  virtual void documentReplaced() {}

private:
  // The stored text when the local storage holds something the read could not use; none when
  // nothing is stored there (or it is packaged content, which the player cannot lose).
  std::optional<std::string> unreadableStoredText() const;
  void setDamagedAside(const std::string& stored);
  bool _damagedRecordKept = false;  // this read's text is kept already
  std::string _damagedRecordText;   // where
};
