// SPDX-License-Identifier: MIT
// The suite's witness inside GNOME Shell 45 and later (the same as 43's,
// as a module): every window the shell creates, with the class it has then
// and the app the shell gives it, and every window it lets go, one line
// each in the file KOPELIN_SHELL_LOG names.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

function log(line) {
    const file = Gio.File.new_for_path(GLib.getenv('KOPELIN_SHELL_LOG'));
    const stream = file.append_to(Gio.FileCreateFlags.NONE, null);
    stream.write_all(`${line}\n`, null);
    stream.close(null);
}

export default class KopelinWatch extends Extension {
    enable() {
        const tracker = Shell.WindowTracker.get_default();
        this._created = global.display.connect('window-created', (display, window) => {
            const app = tracker.get_window_app(window);
            const title = window.get_title();
            log(`kopelin-watch: added class=${window.get_wm_class() ?? ''} app=${app ? app.get_id() : ''} title=${title}`);
            window.connect('unmanaged', () => log(`kopelin-watch: removed title=${title}`));
        });
        log('kopelin-watch: ready');
    }

    disable() {
        global.display.disconnect(this._created);
    }
}
