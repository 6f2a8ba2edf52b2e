// The data folder kept in the browser's IndexedDB, one record per file, each written by itself
// the moment the game writes the file.
//
// The records keep the layout the toolchain's IDBFS gave them (database named by the folder,
// store "FILE_DATA", a record {timestamp, mode, contents} per path, one per folder too), so a
// player's saves from an older build are read as they are, and a tab of an older build still
// open after an update reads and writes the same records.
#include <emscripten.h>

#include <algorithm>
#include <map>
#include <optional>

#include "engine/app/app.h"
#include "engine/platform/web/web_platform.h"

namespace {

// Reads every stored record into the in-memory folder, then answers ready. A record that cannot
// be read (not a file's or a folder's, contents that are no bytes) is named in the log, skipped
// and left in the store; the others are loaded all the same. Without IndexedDB, or when the
// browser refuses it, the game starts on an empty folder and its saves are told as failing.
// Module.sanshiStorage holds the state the game polls and the tests read.
// clang-format off
EM_JS(void, sanshi_storage_mount, (const char* dirPtr), {
    var dir = UTF8ToString(dirPtr);
    var s = Module.sanshiStorage = {
        dir : dir, ready : false, db : null, failing : false, error : "", skipped : [],
        pending : {}, generation : 0, writes : 0, stored : 0, folders : {},
        lastWriteMs : 0, lastStoredMs : 0, durableMs : [], persistAsked : false, persisted : null,
        changed : [], channel : null, merging : {}, seq : {}, inflight : {}, deferred : {}, mergeIn : null,
        mergeOut : null, ephemeral : false
    };
    // The other tabs of the site tell each record they stored: its bytes go into this tab's
    // folder, and the game hears of it (sanshi_storage_change), so every save merges with them.
    if (typeof BroadcastChannel == "function") {
        s.channel = new BroadcastChannel("sanshi saves " + dir);
        s.channel.onmessage = function(ev) {
            var m = ev.data;
            if (!m || typeof m.path != "string" || m.path.indexOf(dir + "/") != 0) return;
            // A merged record carries its place in the order the store took them: one heard late
            // (older than one this tab knows) is passed over, and one heard while this tab's own
            // merge of it is under way waits for it, so the tab learns them in the store's order.
            if (typeof m.seq == "number") {
                if (s.inflight[m.path]) {
                    var waiting = s.deferred[m.path];
                    if (!waiting || waiting.seq < m.seq) s.deferred[m.path] = m;
                    return;
                }
                if (m.seq <= (s.seq[m.path] || 0)) return;
                s.seq[m.path] = m.seq;
            }
            try {
                if (m.contents instanceof Uint8Array) {
                    FS.mkdirTree(m.path.substring(0, m.path.lastIndexOf("/")));
                    FS.writeFile(m.path, m.contents);
                } else {
                    FS.unlink(m.path);
                }
            } catch (e) {
            }
            s.changed.push(m.path);
        };
    }
    try {
        FS.mkdirTree(dir);
    } catch (e) {
    }
    var fail = function(what, e) {
        s.error = what + ": " + (e && e.name ? e.name + " " + (e.message || "") : String(e));
        if (!s.failing) console.warn("sanshi: saves cannot be stored (" + s.error + ")");
        s.failing = true;
    };
    s.fail = fail;
    var done = function() {
        s.ready = true;
    };
    var take = function(key, value) {
        if (typeof key != "string" || key.indexOf(dir + "/") != 0) return;
        var mode = value && typeof value.mode == "number" ? value.mode : -1;
        var bytes = value ? value.contents : undefined;
        try {
            if (mode >= 0 && FS.isDir(mode)) {
                s.folders[key] = true;  // made as the files in it come: a folder alone holds nothing
                return;
            }
            if (mode >= 0 && FS.isFile(mode) && (bytes instanceof Uint8Array || bytes instanceof ArrayBuffer)) {
                FS.mkdirTree(key.substring(0, key.lastIndexOf("/")));
                FS.writeFile(key, new Uint8Array(bytes));
                if (typeof value.sanshiSeq == "number") s.seq[key] = value.sanshiSeq;
                return;
            }
        } catch (e) {
        }
        s.skipped.push(key);
        console.warn("sanshi: the stored save \"" + key + "\" is damaged; it is skipped and left as it is");
    };
    var idb;
    try {
        idb = typeof indexedDB == "undefined" ? null : indexedDB;
    } catch (e) {
        idb = null;
    }
    if (!idb) {
        fail("open", "this browser gives no IndexedDB; progress is not kept");
        return done();
    }
    var req;
    try {
        req = idb.open(dir, 21);
    } catch (e) {
        fail("open", e);
        return done();
    }
    req.onupgradeneeded = function() {
        var db = req.result, tx = req.transaction;
        var store = db.objectStoreNames.contains("FILE_DATA") ? tx.objectStore("FILE_DATA") : db.createObjectStore("FILE_DATA");
        if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", {unique : false});
    };
    req.onerror = function(ev) {
        if (ev && ev.preventDefault) ev.preventDefault();
        fail("open", req.error);
        done();
    };
    req.onblocked = function() {
        console.warn("sanshi: the saves' database waits for another tab to close it");
    };
    req.onsuccess = function() {
        var db = req.result;
        db.onversionchange = function() {
            db.close();
            s.db = null;
        };
        var tx;
        try {
            tx = db.transaction([ "FILE_DATA" ], "readonly");
            var cursor = tx.objectStore("FILE_DATA").openCursor();
            cursor.onsuccess = function() {
                var c = cursor.result;
                if (!c) return;
                take(c.key, c.value);
                c.continue();
            };
        } catch (e) {
            fail("read", e);
            return done();
        }
        tx.oncomplete = function() {
            s.db = db;
            done();
        };
        tx.onabort = function() {
            // What could not be read is never written over: the saves stay as they are.
            fail("read", tx.error);
            done();
        };
    };
});
// clang-format on

// Writes the record of one file (or removes it when the file is gone) in a transaction of its
// own; the file counts as stored once the transaction completes. Records of other files whose
// last write failed are written again with it, so a failed save is retried by the next one.
// clang-format off
EM_JS(void, sanshi_storage_write, (const char* pathPtr), {
    var s = Module.sanshiStorage;
    if (!s) return;
    var path = UTF8ToString(pathPtr);
    s.writes++;
    s.lastWriteMs = performance.now();
    s.pending[path] = ++s.generation;
    if (!s.store) {
        // The folders on the way to `path`, once, as the older build keeps them.
        s.putFolders = function(store, path) {
            for (var at = path.lastIndexOf("/"); at > s.dir.length; at = path.lastIndexOf("/", at - 1)) {
                var folder = path.substring(0, at);
                if (!s.folders[folder]) store.put({timestamp : new Date(), mode : FS.stat(folder).mode}, folder);
            }
        };
        // A write of `path` begun at `started` has completed: its folders are stored, the file
        // too unless written again since, saving works again once nothing waits, and the other
        // tabs hear of it.
        s.noteStored = function(path, generation, started, message) {
            for (var at = path.lastIndexOf("/"); at > s.dir.length; at = path.lastIndexOf("/", at - 1))
                s.folders[path.substring(0, at)] = true;
            if (s.pending[path] === generation) delete s.pending[path];
            s.stored++;
            s.lastStoredMs = performance.now();
            if (s.durableMs.push(s.lastStoredMs - started) > 100) s.durableMs.shift();
            if (s.failing && Object.keys(s.pending).length == 0) {
                s.failing = false;
                s.error = "";
                console.log("sanshi: saves are stored again");
            }
            if (s.channel) s.channel.postMessage(message);
        };
        s.store = function(path) {
            var there = false;
            try {
                there = FS.isFile(FS.stat(path).mode);
            } catch (e) {
            }
            if (s.merging[path] && there) return s.storeMerged(path);
            var generation = s.pending[path];
            if (!s.db) {
                if (!s.failing) s.fail("write " + path, s.error || "no database");
                return;
            }
            var record = null;
            try {
                var stat = FS.stat(path);
                if (FS.isFile(stat.mode)) record = {timestamp : new Date(), mode : stat.mode, contents : FS.readFile(path)};
            } catch (e) {
            }
            var started = performance.now();
            try {
                var tx = s.db.transaction([ "FILE_DATA" ], "readwrite", {durability : "strict"});
                var store = tx.objectStore("FILE_DATA");
                if (record) s.putFolders(store, path);
                if (record) store.put(record, path); else store.delete(path);
                tx.oncomplete = function() {
                    s.noteStored(path, generation, started, {path : path, contents : record ? record.contents : null});
                };
                tx.onabort = function() {
                    s.fail("write " + path, tx.error);
                };
            } catch (e) {
                s.fail("write " + path, e);
            }
        };
        // A file whose writes merge (files::writeMerged): read, merged by the game and written in
        // one read-write transaction, so that no other tab's write comes between the read and
        // the write. One at a time per file: a later write waits for the one under way. The
        // record's sanshiSeq counts the merged writes (the older build reads records without
        // looking at it).
        s.storeMerged = function(path) {
            var generation = s.pending[path];
            if (!s.db) {
                if (!s.failing) s.fail("write " + path, s.error || "no database");
                return;
            }
            if (s.inflight[path]) return;
            var mode = 33206, out = null, seq = 0, started = performance.now(), failure = null;
            try {
                mode = FS.stat(path).mode;
            } catch (e) {
            }
            var settle = function() {
                s.inflight[path] = false;
                var waiting = s.deferred[path];
                delete s.deferred[path];
                if (waiting && s.channel) s.channel.onmessage({data : waiting});
            };
            try {
                var tx = s.db.transaction([ "FILE_DATA" ], "readwrite", {durability : "strict"});
                var store = tx.objectStore("FILE_DATA");
                s.putFolders(store, path);
                s.inflight[path] = true;
                var get = store.get(path);
                get.onsuccess = function() {
                    var v = get.result;
                    var bytes = v && (v.contents instanceof Uint8Array || v.contents instanceof ArrayBuffer) ? new Uint8Array(v.contents) : null;
                    var storedSeq = v && typeof v.sanshiSeq == "number" ? v.sanshiSeq : 0;
                    seq = storedSeq + 1;
                    try {
                        s.mergeIn = {path : path, bytes : bytes, otherWrote : bytes !== null && storedSeq !== (s.seq[path] || 0)};
                        s.mergeOut = null;
                        Module["_sanshi_storage_merge"]();
                        out = s.mergeOut;
                    } catch (e) {
                        out = null;
                    }
                    try {
                        if (!out) return tx.abort();
                        store.put({timestamp : new Date(), mode : mode, contents : out, sanshiSeq : seq}, path);
                    } catch (e) {
                        failure = e;
                        tx.abort();
                    }
                };
                tx.oncomplete = function() {
                    s.seq[path] = Math.max(s.seq[path] || 0, seq);
                    // The folder holds what is stored, unless a later write of this tab is on its way.
                    if (s.pending[path] === generation) {
                        try {
                            FS.writeFile(path, out);
                        } catch (e) {
                        }
                    }
                    s.mergeIn = {path : path, bytes : out};
                    try {
                        Module["_sanshi_storage_stored"]();
                    } catch (e) {
                    }
                    s.noteStored(path, generation, started, {path : path, contents : out, seq : seq});
                    settle();
                    if (s.pending[path] !== undefined) s.store(path);
                };
                tx.onabort = function() {
                    settle();
                    s.fail("write " + path, failure || tx.error || "the merge gave nothing to store");
                };
            } catch (e) {
                settle();
                s.fail("write " + path, e);
            }
        };
        s.retry = function() {
            for (var p in s.pending) s.store(p);
        };
        // A page being hidden or left writes again what is not yet stored.
        var flush = function() {
            if (Object.keys(s.pending).length) s.retry();
        };
        document.addEventListener("visibilitychange", flush);
        window.addEventListener("pagehide", flush);
    }
    s.retry();
});
// clang-format on

// clang-format off
EM_JS(int, sanshi_storage_ready, (), { return Module.sanshiStorage && Module.sanshiStorage.ready ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(int, sanshi_storage_flushing, (),
      { return Module.sanshiStorage && Object.keys(Module.sanshiStorage.pending).length ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(int, sanshi_storage_failing, (), { return Module.sanshiStorage && Module.sanshiStorage.failing ? 1 : 0; });
// clang-format on

// The next file another tab changed, its path into buf; its length, 0 when there is none (or
// it does not fit).
// clang-format off
EM_JS(int, sanshi_storage_change, (char* buf, int size), {
    var s = Module.sanshiStorage;
    var path = s && s.ready ? s.changed.shift() : undefined;
    if (path === undefined) return 0;
    var bytes = new TextEncoder().encode(path);
    if (bytes.length >= size) return 0;
    HEAPU8.set(bytes, buf);
    HEAPU8[buf + bytes.length] = 0;
    return bytes.length;
});
// clang-format on

// The browser asked, once a visit, to keep the site's storage when space runs short; its answer
// goes into the log and Module.sanshiStorage.persisted.
// clang-format off
EM_JS(void, sanshi_storage_ask_to_keep, (), {
    var s = Module.sanshiStorage;
    if (!s || s.persistAsked) return;
    s.persistAsked = true;
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then(function(kept) {
        s.persisted = kept;
        console.log("sanshi: the browser " + (kept ? "keeps" : "may drop") + " the saves when space runs short");
        // A private window refuses to keep anything and gives a small storage that lives in
        // memory. Both must hold: a refusal alone is what an ordinary visit often gets.
        if (kept || !navigator.storage.estimate) return;
        navigator.storage.estimate().then(function(e) {
            s.quota = e && typeof e.quota == "number" ? e.quota : null;
            if (s.quota !== null && s.quota < 128 * 1024 * 1024) {
                s.ephemeral = true;
                console.log("sanshi: this window looks private: its saves end with it");
            }
        }, function() {});
    }, function(e) {
        s.persisted = false;
    });
});
// clang-format on

// The merge the store asks for inside its transaction (Module.sanshiStorage.mergeIn: the path,
// and the stored bytes or null), and where its answer goes (mergeOut).
// clang-format off
EM_JS(int, sanshi_storage_in_path, (char* buf, int size), {
    var m = Module.sanshiStorage.mergeIn;
    var bytes = new TextEncoder().encode(m.path);
    if (bytes.length >= size) return -1;
    HEAPU8.set(bytes, buf);
    HEAPU8[buf + bytes.length] = 0;
    return bytes.length;
});
EM_JS(int, sanshi_storage_in_bytes, (char* buf, int size), {
    var b = Module.sanshiStorage.mergeIn.bytes;
    if (!b) return -1;
    var n = Math.min(b.length, size);
    HEAPU8.set(b.subarray(0, n), buf);
    return n;
});
EM_JS(int, sanshi_storage_in_other_wrote, (), { return Module.sanshiStorage.mergeIn.otherWrote ? 1 : 0; });
EM_JS(void, sanshi_storage_out, (const char* bytes, int size), {
    Module.sanshiStorage.mergeOut = HEAPU8.slice(bytes, bytes + size);
});
EM_JS(void, sanshi_storage_merges, (const char* pathPtr), {
    if (Module.sanshiStorage) Module.sanshiStorage.merging[UTF8ToString(pathPtr)] = true;
});
// clang-format on

// The records skipped at the start, one path a line.
// clang-format off
EM_JS(int, sanshi_storage_skipped, (char* buf, int size), {
    var text = Module.sanshiStorage ? Module.sanshiStorage.skipped.join("\n") : "";
    var bytes = new TextEncoder().encode(text);
    if (bytes.length >= size) return 0;
    HEAPU8.set(bytes, buf);
    return bytes.length;
});
// clang-format on
// clang-format off
EM_JS(int, sanshi_storage_ephemeral, (), { return Module.sanshiStorage && Module.sanshiStorage.ephemeral ? 1 : 0; });
// clang-format on

bool reportedFailing = false;
bool toldEphemeral = false;
bool tookSkipped = false;

std::map<std::string, eng::files::Merge>& merges() {
    static std::map<std::string, eng::files::Merge> m;
    return m;
}

// The path of the merge asked for; empty when there is none that the game gave.
std::string mergeAskedFor() {
    char path[512];
    const int n = sanshi_storage_in_path(path, sizeof path);
    return n > 0 && merges().count(std::string(path, n)) ? std::string(path, n) : std::string();
}

}  // namespace

// Called by the store inside its read-write transaction, and once it has kept the result.
extern "C" {
EMSCRIPTEN_KEEPALIVE void sanshi_storage_merge() {
    const std::string path = mergeAskedFor();
    if (path.empty()) return;
    std::string stored(eng::files::kMergedFileBytes, '\0');
    const int n = sanshi_storage_in_bytes(stored.data(), static_cast<int>(stored.size()));
    std::optional<std::string> held;
    if (n >= 0) held = stored.substr(0, static_cast<size_t>(n));
    const std::string out = merges()[path].with(held, sanshi_storage_in_other_wrote() != 0);
    sanshi_storage_out(out.data(), static_cast<int>(out.size()));
}

EMSCRIPTEN_KEEPALIVE void sanshi_storage_stored() {
    const std::string path = mergeAskedFor();
    if (path.empty()) return;
    std::string bytes(eng::files::kMergedFileBytes, '\0');
    const int n = sanshi_storage_in_bytes(bytes.data(), static_cast<int>(bytes.size()));
    if (n < 0) return;
    bytes.resize(static_cast<size_t>(n));
    if (merges()[path].stored) merges()[path].stored(bytes);
}
}

namespace eng::web_storage {

void mount(const std::string& dir) {
    sanshi_storage_mount(dir.c_str());
    const std::string prefix = dir + "/";
    files::writeObserver() = [prefix](const std::string& path) {
        if (path.starts_with(prefix)) sanshi_storage_write(path.c_str());
    };
    files::keepAsker() = [] { sanshi_storage_ask_to_keep(); };
    files::mergingStore() = [](const std::string& path, const files::Merge& merge) {
        merges()[path] = merge;
        sanshi_storage_merges(path.c_str());
    };
}

// Once ready, the records that could not be loaded are given to the game by their paths.
bool ready() {
    if (sanshi_storage_ready() == 0) return false;
    if (!tookSkipped) {
        tookSkipped = true;
        std::string lines(4096, '\0');
        lines.resize(static_cast<size_t>(sanshi_storage_skipped(lines.data(), static_cast<int>(lines.size()))));
        for (size_t at = 0; at < lines.size();) {
            const size_t end = std::min(lines.find('\n', at), lines.size());
            if (end > at) files::unloadedFiles().push_back(lines.substr(at, end - at));
            at = end + 1;
        }
    }
    return true;
}

bool flushing() {
    return sanshi_storage_flushing() != 0;
}

void poll() {
    char path[512];
    while (const int n = sanshi_storage_change(path, sizeof path))
        if (files::changeObserver()) files::changeObserver()(std::string(path, n));
    if (!toldEphemeral && sanshi_storage_ephemeral() != 0) {
        toldEphemeral = true;
        if (files::ephemeralObserver()) files::ephemeralObserver()();
    }
    const bool failing = sanshi_storage_failing() != 0;
    if (failing == reportedFailing || !files::storeObserver()) return;
    reportedFailing = failing;
    files::storeObserver()(!failing);
}

}  // namespace eng::web_storage
