#include "shell/run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "forms/formhdlr.h"
#include "forms/work_file.h"
#include "platform/scripted_keys.h"
#include "returns/recovery_file.h"
#include "screen/message_line.h"
#include "shell/build_date.h"
#include "shell/main_menu.h"
#include "shell/options_file.h"
#include "shell/shut_down.h"
#include "shell/start_up.h"

namespace kestra {

namespace {

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v != nullptr && *v != '\0') ? v : nullptr;
}

// KESTRA_KEYS holds the key script itself, or "@path" of a file holding it;
// nullopt when that file cannot be read.
std::optional<std::string> key_script_text(const char* value) {
    if (value[0] != '@') return value;
    std::ifstream in(value + 1, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

}  // namespace

bool set_up_machine(Session& s, std::string& why) {
    Machine& m = s.machine;
    map_drives_from_environment(m.dos, default_drive_b());
    // Without its working area the program could keep no settings and no
    // returns; it says so instead of running without them.
    const auto home = m.dos.drive_root('C');
    std::error_code ec;
    if (!home || !std::filesystem::is_directory(*home, ec)) {
        why = "the working area " + (home ? home->string() : std::string("for drive C:")) +
              " is not a directory that can be used (see KESTRA_HOME)";
        return false;
    }
    if (const char* c = env("KESTRA_CLOCK")) {
        if (auto t = parse_clock_setting(c)) m.clock.fix(*t);
        else {
            why = "KESTRA_CLOCK must read YYYY-MM-DD HH:MM[:SS]";
            return false;
        }
    }
    if (const char* d = env("KESTRA_SCREEN_DUMP")) m.dump_path = d;
    if (const char* k = std::getenv("KESTRA_KEYS")) {
        const auto script = key_script_text(k);
        if (!script) {
            why = std::string("cannot read the key script ") + (k + 1);
            return false;
        }
        try {
            auto keys = std::make_unique<ScriptedKeys>(*script);
            keys->on_dump = [&m] { m.dump_screen(); };
            m.set_keys(std::move(keys));
        } catch (const ScriptError& e) {
            why = e.what();
            return false;
        }
        return true;
    }
    auto term = open_curses_terminal(why);
    if (!term) return false;
    m.set_terminal(std::move(term));
    return true;
}

int run_program_session(Session& s, const std::vector<std::string>& args, std::string& final_text) {
    s.shell.build_date = build_date();
    int code = EXIT_NORMAL;
    try {
        CommandLine cmd = parse_command_line(args);
        start_up(s, cmd);
        // A signal that ends the program keeps unsaved changes in a recovery
        // file, which the next start offers back.
        s.machine.terminal().before_signal_end = [&s] {
            if (s.editor.keep_open_edit) s.editor.keep_open_edit();
            // The terminal is the shell's again: a loss is said there.
            std::fputs(write_recovery_file(s).c_str(), stderr);
            save_options_file(s);
            end_work_file(s);
        };
        offer_recovery(s);
        main_menu(s, cmd.initial_key);
        shut_down(s);
        show_closing_screen(s);
        final_text =
            std::string("\n\n") + std::string(CLOSING_THANKS) + "\n\n" + std::string(CLOSING_BACKUP) + "\n";
    } catch (const FatalExit& e) {
        final_text = std::string(message_text(e.message)) + "\n";
        if (!e.detail.empty()) final_text += e.detail + "\n";
        code = EXIT_FATAL;
    } catch (const InternalError& e) {
        final_text = std::string(e.what()) + "\n";
        code = EXIT_INTERNAL;
    } catch (const ScriptEnded&) {
        final_text = "kestra: the key script ended before the program did\n";
        code = EXIT_SCRIPT_ENDED;
    }
    // However the run ended, its work file goes.
    end_work_file(s);
    s.machine.terminal().present(s.machine.video);
    s.machine.dump_screen();
    return code;
}

}  // namespace kestra
