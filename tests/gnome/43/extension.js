// SPDX-License-Identifier: MIT
// The suite's witness inside GNOME Shell 43 and 44: every window the shell
// creates, with the class it has then and the app the shell gives it, and
// every window it lets go, one line each in the file KOPELIN_SHELL_LOG names.
const {Gio, GLib, Shell} = imports.gi;

let created = 0;

function log(line) {
    const file = Gio.File.new_for_path(GLib.getenv('KOPELIN_SHELL_LOG'));
    const stream = file.append_to(Gio.FileCreateFlags.NONE, null);
    stream.write_all(`${line}\n`, null);
    stream.close(null);
}

function init() {}

function enable() {
    const tracker = Shell.WindowTracker.get_default();
    created = global.display.connect('window-created', (display, window) => {
        const app = tracker.get_window_app(window);
        const title = window.get_title();
        log(`kopelin-watch: added class=${window.get_wm_class() ?? ''} app=${app ? app.get_id() : ''} title=${title}`);
        window.connect('unmanaged', () => log(`kopelin-watch: removed title=${title}`));
    });
    log('kopelin-watch: ready');
}

function disable() {
    global.display.disconnect(created);
}
