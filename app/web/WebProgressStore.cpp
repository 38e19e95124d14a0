#include "app/web/WebProgressStore.h"

#include <emscripten.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <charconv>
#include <cstdlib>

#include "engine/core/Log.h"

namespace pt {
namespace {

// The items are "patrol-town/progress/KEY"; a format item says the rest are ours.
// clang-format off
EM_JS(int, pt_storage_format, (), {
  try {
    const v = window.localStorage.getItem('patrol-town/format');
    return v === null ? 0 : v === 'progress 1' ? 1 : 2;
  } catch (e) {
    return -1;
  }
});

EM_JS(int, pt_storage_mark, (), {
  try {
    window.localStorage.setItem('patrol-town/format', 'progress 1');
    return 1;
  } catch (e) {
    return 0;
  }
});

// Every item of ours as "key\tvalue\n" lines, in memory the caller frees; null without storage.
EM_JS(char*, pt_storage_items, (), {
  try {
    const s = window.localStorage, prefix = 'patrol-town/progress/';
    let out = "";
    for (let i = 0; i < s.length; i++) {
      const k = s.key(i);
      if (k !== null && k.startsWith(prefix))
        out += k.slice(prefix.length) + String.fromCharCode(9) + s.getItem(k) + String.fromCharCode(10);
    }
    return stringToNewUTF8(out);
  } catch (e) {
    return 0;
  }
});

// One set (hasValue) or delete; 1 once the browser holds it, 0 when it refused (the quota).
// The page's observer, where there is one, hears of each write before and after it.
EM_JS(int, pt_storage_write, (const char* keyPtr, int hasValue, int value), {
  const key = UTF8ToString(keyPtr), v = hasValue ? value : null;
  const observe = globalThis.ptStoreObserver;
  if (observe) observe('set', key, v);
  try {
    const item = 'patrol-town/progress/' + key;
    if (hasValue) window.localStorage.setItem(item, String(value));
    else window.localStorage.removeItem(item);
  } catch (e) {
    return 0;
  }
  if (observe) observe('stored', key, v);
  return 1;
});

EM_JS(void, pt_storage_notice, (const char* text), {
  if (Module.ptNotice) Module.ptNotice(UTF8ToString(text));
});
// clang-format on

bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// "key\tvalue" lines into out; false when a value holds no integer (that item is left out).
bool ParseItems(std::string_view lines, std::map<std::string, int, std::less<>>& out) {
  bool allOurs = true;
  while (!lines.empty()) {
    size_t eol = lines.find('\n');
    std::string_view line = lines.substr(0, eol);
    lines = eol == std::string_view::npos ? std::string_view() : lines.substr(eol + 1);
    size_t tab = line.find('\t');
    int value = 0;
    if (tab == std::string_view::npos || !ParseInt(line.substr(tab + 1), value)) {
      allOurs = false;
      continue;
    }
    out[std::string(line.substr(0, tab))] = value;
  }
  return allOurs;
}

}  // namespace

WebProgressStore::WebProgressStore(const std::string& legacyPath) {
  int format = pt_storage_format();
  if (format < 0) {
    Fail("the browser's storage is closed to this page (a private window?)");
    return;
  }
  char* items = pt_storage_items();
  if (!items) {
    Fail("the browser's storage could not be read");
    return;
  }
  bool ours = ParseItems(items, values_);
  std::free(items);
  // What another program left under our names is kept as it is, not overwritten.
  if (format == 2 || !ours) {
    Fail("the browser's storage holds progress this game cannot read");
    return;
  }
  if (format == 0) {
    Migrate(legacyPath);
    // Last: a tab killed during the copy copies again next time.
    if (persistent_ && !pt_storage_mark()) Fail("the browser's storage is full");
  }
}

// The earlier build kept an SQLite file in a folder written to IndexedDB now and then; what
// it holds (the page has read the folder back before main) is copied once, key by key.
void WebProgressStore::Migrate(const std::string& legacyPath) {
  struct stat st;
  if (legacyPath.empty() || ::stat(legacyPath.c_str(), &st) != 0) return;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(legacyPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &rows, nullptr) ==
        SQLITE_OK) {
      while (persistent_ && sqlite3_step(rows) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(rows, 0);
        if (key && sqlite3_column_type(rows, 1) == SQLITE_INTEGER)
          SetInt(reinterpret_cast<const char*>(key), sqlite3_column_int(rows, 1));
      }
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  if (!values_.empty()) Log::Info("progress: copied from " + legacyPath);
}

int WebProgressStore::GetInt(std::string_view key, int defaultValue) {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool WebProgressStore::HasKey(std::string_view key) {
  return values_.count(key) > 0;
}

void WebProgressStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  Write(key, &value);
}

void WebProgressStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  Write(key, nullptr);
}

void WebProgressStore::Write(std::string_view key, const int* value) {
  if (!persistent_) return;
  std::string k(key);
  if (!pt_storage_write(k.c_str(), value ? 1 : 0, value ? *value : 0))
    Fail("the browser's storage is full");
}

void WebProgressStore::Fail(const std::string& why) {
  persistent_ = false;
  std::string line = "Progress is not being saved: " + why + ".";
  Log::Warning("progress: " + line);
  pt_storage_notice(line.c_str());
}

}  // namespace pt
