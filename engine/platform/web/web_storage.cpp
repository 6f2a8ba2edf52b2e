// The data folder kept in the browser's IndexedDB, one record per file, each written by itself
// the moment the game writes the file.
//
// The records keep the layout the toolchain's IDBFS gave them (database named by the folder,
// store "FILE_DATA", a record {timestamp, mode, contents} per path, one per folder too), so a
// player's saves from an older build are read as they are, and a tab of an older build still
// open after an update reads and writes the same records.
#include <emscripten.h>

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
        changed : [], channel : null
    };
    // The other tabs of the site tell each record they stored: its bytes go into this tab's
    // folder, and the game hears of it (sanshi_storage_change), so every save merges with them.
    if (typeof BroadcastChannel == "function") {
        s.channel = new BroadcastChannel("sanshi saves " + dir);
        s.channel.onmessage = function(ev) {
            var m = ev.data;
            if (!m || typeof m.path != "string" || m.path.indexOf(dir + "/") != 0) return;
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
        s.store = function(path) {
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
                // The folders on the way, once, as the older build keeps them.
                for (var at = path.lastIndexOf("/"); record && at > s.dir.length; at = path.lastIndexOf("/", at - 1)) {
                    var folder = path.substring(0, at);
                    if (!s.folders[folder]) store.put({timestamp : new Date(), mode : FS.stat(folder).mode}, folder);
                }
                if (record) store.put(record, path); else store.delete(path);
                tx.oncomplete = function() {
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
                    if (s.channel) s.channel.postMessage({path : path, contents : record ? record.contents : null});
                };
                tx.onabort = function() {
                    s.fail("write " + path, tx.error);
                };
            } catch (e) {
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
    }, function(e) {
        s.persisted = false;
    });
});
// clang-format on

bool reportedFailing = false;

}  // namespace

namespace eng::web_storage {

void mount(const std::string& dir) {
    sanshi_storage_mount(dir.c_str());
    const std::string prefix = dir + "/";
    files::writeObserver() = [prefix](const std::string& path) {
        if (path.starts_with(prefix)) sanshi_storage_write(path.c_str());
    };
    files::keepAsker() = [] { sanshi_storage_ask_to_keep(); };
}

bool ready() {
    return sanshi_storage_ready() != 0;
}

bool flushing() {
    return sanshi_storage_flushing() != 0;
}

void poll() {
    char path[512];
    while (const int n = sanshi_storage_change(path, sizeof path))
        if (files::changeObserver()) files::changeObserver()(std::string(path, n));
    const bool failing = sanshi_storage_failing() != 0;
    if (failing == reportedFailing || !files::storeObserver()) return;
    reportedFailing = failing;
    files::storeObserver()(!failing);
}

}  // namespace eng::web_storage
