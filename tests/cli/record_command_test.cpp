// tarvo-cli record against a meter on a pseudo-terminal, with a clock of the
// test's own: each sleep of the command is the moment the meter sends a frame.
#include "record_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "files/session_file.h"
#include "files/session_store.h"
#include "files/text_log.h"
#include "link/serial_device.h"
#include "pty_pair.h"

namespace tarvo::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = RecordEnvironment::Clock;
using tarvo::testing::PtyPair;

// A bench frame reading 0.425d (ACV AUTO 5.0000 V).
Bytes bench_reading(int d) {
  return {0xA0, 0x00, 0x30, 0x00, 0x00, 0x04, 0x02, 0x05, static_cast<std::uint8_t>(d % 10),
          0x00, 0x00, 0x00, 0x5B, 0x00};
}

std::string reading_line(int index, int digit, const std::string& time) {
  return R"({"decoded":true,"Func_Name":"ACV","Sub_Func_Name":"","Main_Range":"ACV AUTO 5.0000 V",)"
         R"("Sub_range":"  ","Main_No":"0.425)" +
         std::to_string(digit) +
         R"(","Sub_No":"","is_Main_OL":false,"is_Sub_OL":false,"is_HOLD":false,"is_AUTO":true,)"
         R"("is_REL":false,"is_Sub_dBm":false,"is_Sub_FRE":false,"is_Sub_DUT":false,"Stat_Mode":0,)"
         R"("rx":"","Index":)" +
         std::to_string(index) + R"(,"Time":")" + time + R"(","value":0.425)" +
         std::to_string(digit) + R"(,"unit":"V","base_value":0.425)" + std::to_string(digit) +
         R"(,"base_unit":"V"})" + "\n";
}

class Recording : public ::testing::Test {
 protected:
  Recording() {
    dir_ = fs::temp_directory_path() / ("tarvo-record-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sys");
    fs::create_directories(dir_ / "dev");
    out_file_ = (dir_ / "log.txt").string();
    env_.roots = {dir_ / "sys", dir_ / "dev"};  // no serial ports but the named ones
    env_.session_folder = dir_ / "sessions";
    env_.steady_now = [this] { return now_; };
    env_.sleep_until = [this](Clock::time_point deadline) {
      if (deadline > now_) now_ = deadline;
      ++sleeps_;
      on_sleep(sleeps_);
    };
    env_.stop_requested = [this] { return stop_; };
    env_.local_now = [this] {
      const auto s = std::chrono::duration_cast<std::chrono::seconds>(now_.time_since_epoch());
      const int t = static_cast<int>(s.count());
      return LocalTime{2026, 12, 9, 10, t / 60, t % 60, 0};
    };
    // Sleep 1 and 2 are Start's waits, sleep n + 2 comes before tick n.
    on_sleep = [this](int n) { meter_.send(bench_reading(n)); };
  }
  ~Recording() override { fs::remove_all(dir_); }

  struct Outcome {
    int status;
    std::string out, err;
  };
  Outcome record(std::vector<std::string> args) {
    std::ostringstream out;
    Outcome r = record(args, out);
    r.out = out.str();
    return r;
  }
  Outcome record(std::vector<std::string> args, std::ostream& out) {
    std::ostringstream err;
    const int status = run_record(args, out, err, env_);
    return {status, "", err.str()};
  }
  std::vector<real_Record> saved() const {
    return LoadTextLog(out_file_, ".").value_or(std::vector<real_Record>{});
  }

  fs::path dir_;
  std::string out_file_;
  PtyPair meter_;
  RecordEnvironment env_;
  Clock::time_point now_{};
  int sleeps_ = 0;
  bool stop_ = false;
  std::function<void(int)> on_sleep;
};

TEST_F(Recording, PrintsEachReadingAndSavesTheLog) {
  const Outcome r =
      record({"--port", meter_.path(), "--count", "3", "--out", out_file_, "--language", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Tick 1 reads the frames of sleeps 2 and 3 and keeps the newest.
  EXPECT_EQ(r.out, reading_line(1, 3, "10:00:03") + reading_line(2, 4, "10:00:04") +
                       reading_line(3, 5, "10:00:05"));
  const auto records = saved();
  ASSERT_EQ(records.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const real_Record& rec = records[static_cast<std::size_t>(i)];
    EXPECT_EQ(rec.Index, i + 1);
    EXPECT_EQ(rec.Main_No.view(), "0.425" + std::to_string(i + 3));
    EXPECT_EQ(rec.Main_Range.view(), "ACV AUTO 5.0000 V");
    EXPECT_EQ(rec.Time.view(), "10:00:0" + std::to_string(i + 3));
  }
}

// What the service runs: everything from the file, the count from the command line.
TEST_F(Recording, ConfigFileGivesTheOptions) {
  std::ofstream(dir_ / "record.conf")
      << "port = " << meter_.path() << "\ncount = 9\nout = log.txt\nlanguage = 1\n";
  const Outcome r = record({"--config", (dir_ / "record.conf").string(), "--count", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, reading_line(1, 3, "10:00:03") + reading_line(2, 4, "10:00:04"));
  EXPECT_EQ(saved().size(), 2u);
}

TEST_F(Recording, IntervalSpacesTheReadings) {
  const Outcome r = record({"--port", meter_.path(), "--interval", "3", "--count", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, reading_line(1, 5, "10:00:05") + reading_line(2, 8, "10:00:08"));
  EXPECT_FALSE(fs::exists(out_file_));
}

TEST_F(Recording, DurationCountsSecondsOfAcquisition) {
  const Outcome r = record({"--port", meter_.path(), "--interval", "2", "--duration", "5"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, reading_line(1, 4, "10:00:04") + reading_line(2, 6, "10:00:06"));
  EXPECT_EQ(sleeps_, 2 + 5);
}

TEST_F(Recording, PulledCableEndsTheRecordingAndKeepsTheLog) {
  on_sleep = [this](int n) {
    if (n == 5) return meter_.unplug();
    meter_.send(bench_reading(n));
  };
  const Outcome r = record(
      {"--port", meter_.path(), "--out", out_file_, "--language", "1", "--reconnect-timeout", "0"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "tarvo-cli record: The meter was disconnected!\n");
  EXPECT_EQ(r.out, reading_line(1, 3, "10:00:03") + reading_line(2, 4, "10:00:04"));
  EXPECT_EQ(saved().size(), 2u);
  EXPECT_EQ(sleeps_, 5);  // it did not go on ticking
}

// The cable goes at sleep 5 and a meter is on the same link path again from
// sleep 9: the readings go on in the same log and session, numbered on.
TEST_F(Recording, MeterThatComesBackIsLoggedOnInTheSameSession) {
  const fs::path link = dir_ / "meter";
  fs::create_symlink(meter_.path(), link);
  std::optional<PtyPair> again;
  on_sleep = [&](int n) {
    if (n == 5) return meter_.unplug();
    if (n == 9) {
      again.emplace();
      fs::remove(link);
      fs::create_symlink(again->path(), link);
    }
    if (n < 5) meter_.send(bench_reading(n));
    if (n >= 9) again->send(bench_reading(n));
  };
  const Outcome r = record({"--port", link.string(), "--count", "4", "--out", out_file_});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("the meter went away from " + link.string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the meter is back on " + link.string()), std::string::npos) << r.err;
  const std::vector<SessionSummary> kept = list_sessions(env_.session_folder);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].state, SessionState::Saved);
  const auto session = ReadSession(kept[0].path, ".");
  ASSERT_TRUE(session);
  ASSERT_EQ(session->records.size(), 4u);
  const std::vector<real_Record> logged = saved();
  for (std::size_t i = 0; i < logged.size(); ++i) {
    EXPECT_EQ(session->records[i].Index, static_cast<std::int64_t>(i) + 1);
    EXPECT_EQ(session->records[i].Main_No, logged[i].Main_No);
  }
  std::vector<SessionEvent> events;
  for (const auto& e : session->events) events.push_back(e.first);
  EXPECT_EQ(events, (std::vector{SessionEvent::MeterLost, SessionEvent::MeterBack,
                                 SessionEvent::Stopped, SessionEvent::Saved}));
}

TEST_F(Recording, MeterThatStaysAwayEndsTheRecordingAfterTheTimeout) {
  on_sleep = [this](int n) {
    if (n == 5) return meter_.unplug();
    if (n < 5) meter_.send(bench_reading(n));
  };
  const Outcome r = record(
      {"--port", meter_.path(), "--out", out_file_, "--language", "1", "--reconnect-timeout", "3"});
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.err.find("(at most 3 s)"), std::string::npos) << r.err;
  EXPECT_EQ(saved().size(), 2u);
  EXPECT_EQ(sleeps_, 8);  // lost on tick 3, given up three ticks later
}

TEST_F(Recording, UnwritableSessionFolderIsToldOnceAndTheRecordingGoesOn) {
  env_.session_folder = "/proc/tarvo-no-such-folder";
  const Outcome r = record({"--port", meter_.path(), "--count", "3", "--out", out_file_});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(saved().size(), 3u);
  const std::string said = "the session file is not written";
  ASSERT_NE(r.err.find(said), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(said, r.err.find(said) + 1), std::string::npos) << r.err;
}

// Readings 0.4253 to 0.4256: above 0.42545 is outside, marked in the JSON
// line, on standard error and in the session file after its reading.
TEST_F(Recording, ReadingsOutsideTheLimitsAreMarked) {
  const Outcome r = record({"--port", meter_.path(), "--count", "4", "--high", "0.42545"});
  EXPECT_EQ(r.status, 0);
  std::istringstream lines(r.out);
  std::vector<bool> alarms;
  for (std::string line; std::getline(lines, line);) {
    alarms.push_back(line.ends_with(",\"alarm\":true}"));
  }
  EXPECT_EQ(alarms, (std::vector<bool>{false, false, true, true}));
  // Each reading outside is marked; the excursion is one alarm.
  EXPECT_EQ(r.err,
            "tarvo-cli record: reading 3 is outside the limits: 0.4255 V (high)\n"
            "tarvo-cli record: alarm: above the high limit 0.42545 V since 10:00:05 (0.4255 V)\n"
            "tarvo-cli record: reading 4 is outside the limits: 0.4256 V (high)\n");
  const auto session = ReadSession(list_sessions(env_.session_folder).front().path, ".");
  ASSERT_TRUE(session);
  ASSERT_GE(session->event_entries.size(), 2u);
  EXPECT_EQ(session->event_entries[0].kind, SessionEvent::AlarmStart);
  EXPECT_EQ(session->event_entries[0].details,
            (std::vector<std::string>{"high", "0.42545", "V", "2026-12-09T10:00:05+00:00"}));
  EXPECT_EQ(session->event_entries[1].kind, SessionEvent::Stopped);
  EXPECT_EQ(record({"--low", "1", "--high", "0"}).status, 2);
  EXPECT_EQ(record({"--high", "1,5"}).status, 2);
}

// A bench frame reading 0.42ab V (ACV AUTO 5.0000 V).
Bytes bench_value(int ab) {
  Bytes frame = bench_reading(0);
  frame[7] = static_cast<std::uint8_t>(ab / 10);
  frame[8] = static_cast<std::uint8_t>(ab % 10);
  return frame;
}

// A value that rests just under the limit with a noise of +-3 counts and
// crosses it three times for 20 s, coming back to the limit while outside:
// three excursions, each one alarm start and one end, in the session, on
// standard error and for the user's command.
TEST_F(Recording, ANoisyLimitCrossedThreeTimesIsThreeAlarms) {
  on_sleep = [this](int n) {
    static const int noise[] = {0, 3, -2, 1, -3, 2, -1};
    const int t = n - 2;
    const bool out = (t >= 20 && t < 40) || (t >= 60 && t < 80) || (t >= 100 && t < 120);
    meter_.send(bench_value((out ? 53 : 47) + noise[(n * 5) % 7]));
  };
  const fs::path calls = dir_ / "calls";
  const Outcome r =
      record({"--port", meter_.path(), "--count", "135", "--high", "0.425", "--hysteresis",
              "0.0002", "--min-duration", "2", "--alarm-command", "sh", "-c",
              "echo \"$TARVO_ALARM $TARVO_KIND $TARVO_LIMIT\" >> " + calls.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto session = ReadSession(list_sessions(env_.session_folder).front().path, ".");
  ASSERT_TRUE(session);
  std::string kinds;
  for (const SessionEventEntry& e : session->event_entries) {
    if (e.kind == SessionEvent::AlarmStart) kinds += "S";
    if (e.kind == SessionEvent::AlarmEnd) kinds += "E";
  }
  EXPECT_EQ(kinds, "SESESE");
  std::size_t alarm_lines = 0;
  for (std::size_t at = r.err.find("record: alarm"); at != std::string::npos;
       at = r.err.find("record: alarm", at + 1)) {
    ++alarm_lines;
  }
  EXPECT_EQ(alarm_lines, 6u) << r.err;
  std::ifstream in(calls);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(said,
            "start high 0.425\nend high 0.425\nstart high 0.425\nend high 0.425\n"
            "start high 0.425\nend high 0.425\n");
}

// A line typed while the recording runs is a note in its session, in order
// with the readings.
TEST_F(Recording, TypedLinesAreNotesInTheSession) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  env_.note_input = fds[0];
  on_sleep = [&](int n) {
    meter_.send(bench_reading(n));
    if (n == 5) {
      const std::string typed = "probe moved to C12\n\nhalf";
      ASSERT_EQ(::write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    }
  };
  const Outcome r = record({"--port", meter_.path(), "--count", "5"});
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("tarvo-cli record: note: probe moved to C12\n"), std::string::npos);
  const auto session = ReadSession(list_sessions(env_.session_folder).front().path, ".");
  ASSERT_TRUE(session);
  ASSERT_FALSE(session->event_entries.empty());
  EXPECT_EQ(session->event_entries[0].kind, SessionEvent::Note);
  EXPECT_EQ(session->event_entries[0].details, std::vector<std::string>{"probe moved to C12"});
  EXPECT_EQ(session->event_entries[0].when.second, 5);  // after reading 3, before reading 4
}

// Armed, the recording keeps the ten readings before the crossing and logs
// from it; five readings after the trigger it ends.
TEST_F(Recording, StartWhenKeepsThePretriggerReadings) {
  on_sleep = [this](int n) {
    meter_.send(bench_value(n >= 32 ? 50 : 40 + n % 3));
    stop_ = n > 200;  // never reached when the gate works
  };
  const Outcome r = record({"--port", meter_.path(), "--start-when", "rises:0.4245", "--pretrigger",
                            "10", "--stop-after", "5", "--out", out_file_});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<real_Record> log = saved();
  ASSERT_EQ(log.size(), 15u);
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].Index, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(log[i].Main_No.str().starts_with("0.424"), i < 10) << i;
  }
  const auto session = ReadSession(list_sessions(env_.session_folder).front().path, ".");
  ASSERT_TRUE(session);
  EXPECT_EQ(session->records.size(), 15u);
  std::vector<SessionEvent> kinds;
  for (const SessionEventEntry& e : session->event_entries) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<SessionEvent>{SessionEvent::Armed, SessionEvent::Triggered,
                                              SessionEvent::Stopped, SessionEvent::Saved}));
  EXPECT_EQ(session->event_entries[0].details, std::vector<std::string>{"rises:0.4245"});
  EXPECT_NE(r.err.find("armed: the log starts when rises:0.4245"), std::string::npos);
}

TEST_F(Recording, AlarmOptionsAreChecked) {
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--hysteresis", "0.1"},
           {"--high", "1", "--hysteresis", "-0.1"},
           {"--high", "1", "--min-duration", "x"},
           {"--stale", "0"},
           {"--alarm-command"},
           {"--pretrigger", "5"},
           {"--start-when", "above:1"},
           {"--start-when", "rises:1", "--stop-after", "1.5h"},
       }) {
    EXPECT_EQ(record(bad).status, 2) << bad[0];
  }
}

TEST_F(Recording, InterruptionSavesWhatWasRecorded) {
  on_sleep = [this](int n) {
    meter_.send(bench_reading(n));
    stop_ = n == 4;
  };
  const Outcome r = record({"--port", meter_.path(), "--out", out_file_});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, reading_line(1, 3, "10:00:03"));
  EXPECT_EQ(saved().size(), 1u);
}

TEST_F(Recording, InterruptionBeforeTheFirstReadingWritesNoFile) {
  on_sleep = [this](int) { stop_ = true; };
  const Outcome r = record({"--port", meter_.path(), "--out", out_file_});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(out_file_));
}

TEST_F(Recording, LogIsRewrittenEveryMinute) {
  std::size_t records_at_61 = 0;
  on_sleep = [&](int n) {
    meter_.send(bench_reading(n));
    if (n == 2 + 61) records_at_61 = saved().size();
  };
  const Outcome r = record({"--port", meter_.path(), "--duration", "65", "--out", out_file_});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(records_at_61, 60u);  // written after the reading of second 60
  EXPECT_EQ(saved().size(), 65u);
}

// An output whose reader goes away after `room` bytes, as a closed pipe does.
class ClosingOutput : public std::streambuf {
 public:
  explicit ClosingOutput(std::size_t room) : room_(room) {}
  std::string kept;

 protected:
  int_type overflow(int_type c) override {
    if (kept.size() >= room_) return traits_type::eof();
    kept.push_back(traits_type::to_char_type(c));
    return c;
  }

 private:
  std::size_t room_;
};

TEST_F(Recording, ClosedOutputStopsThePrintingNotTheSaving) {
  std::size_t records_at_61 = 0;
  on_sleep = [&](int n) {
    meter_.send(bench_reading(n));
    if (n == 2 + 61) records_at_61 = saved().size();
  };
  const std::string first = reading_line(1, 3, "10:00:03");
  ClosingOutput pipe(first.size() + 10);
  std::ostream out(&pipe);
  const Outcome r = record({"--port", meter_.path(), "--duration", "65", "--out", out_file_}, out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(pipe.kept, first + reading_line(2, 4, "10:00:04").substr(0, 10));
  EXPECT_EQ(r.err,
            "tarvo-cli record: standard output is closed; readings are no longer printed, the "
            "recording goes on\n");
  EXPECT_EQ(records_at_61, 60u);
  EXPECT_EQ(saved().size(), 65u);
}

// Whatever goes wrong inside, what was recorded is saved and the reason given.
TEST_F(Recording, FailureInsideTheRecordingKeepsTheLog) {
  bool fail = false;
  const LocalClock clock = env_.local_now;
  env_.local_now = [&] {
    if (std::exchange(fail, false)) throw std::bad_alloc();
    return clock();
  };
  on_sleep = [&](int n) {
    meter_.send(bench_reading(n));
    fail = n == 5;  // before the third tick
  };
  const Outcome r = record({"--port", meter_.path(), "--out", out_file_});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tarvo-cli record: recording stopped: not enough memory\n");
  EXPECT_EQ(saved().size(), 2u);
}

// A port another program holds (here through our own serial layer, as a
// second Tarvo would) is named after the warning.
TEST_F(Recording, BusyPortIsNamedAfterTheWarning) {
  const auto other = make_system_serial_devices();
  const OpenedDevice holder = other->open(meter_.path());
  ASSERT_NE(holder.handle, 0u);
  const Outcome r = record({"--port", meter_.path(), "--out", out_file_, "--language", "4"});
  other->close(holder.handle);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err,
            "tarvo-cli record: Keine aktive serielle Schnittstelle gefunden!\n"
            "Diese seriellen Schnittstellen sind von einem anderen Programm belegt: " +
                meter_.path() + ". Schließen Sie dieses Programm und versuchen Sie es erneut.\n");
  EXPECT_FALSE(fs::exists(out_file_));
}

TEST_F(Recording, NoMeterIsReportedInTheChosenLanguage) {
  on_sleep = [this](int) { meter_.send(Bytes(30, 0xFF)); };
  for (const auto& [language, text] : std::vector<std::pair<std::string, std::string>>{
           {"1", "No Activate COM port found!"}, {"3", "Aucun port série actif trouvé !"}}) {
    const Outcome r = record({"--port", meter_.path(), "--out", out_file_, "--language", language});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tarvo-cli record: " + text + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(out_file_));
  }
}

TEST_F(Recording, TraceShowsTheSerialTraffic) {
  const Outcome r = record({"--port", meter_.path(), "--count", "1", "--trace"});
  EXPECT_EQ(r.status, 0);
  const std::string frame1 = "A0 00 30 00 00 04 02 05 01 00 00 00 5B 00 ";
  const std::string frame2 = "A0 00 30 00 00 04 02 05 02 00 00 00 5B 00 ";
  const std::string frame3 = "A0 00 30 00 00 04 02 05 03 00 00 00 5B 00 ";
  EXPECT_EQ(r.err, "10:00:00.0  COM1 = " + meter_.path() + "\n" + "10:00:00.0  COM1  IS OPEN\n" +
                       "10:00:01.0  COM1  Read:(14)  " + frame1 + "\r\n\n" +
                       "10:00:03.0  COM1  Read:(28)  " + frame2 + frame3 + "\r\n\n" +
                       "10:00:03.0  COM1  IS Closed\n");
}

TEST_F(Recording, BadArgumentsExitWithStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--interval", "0"},
      {"--interval", "121"},
      {"--count", "0"},
      {"--duration", "x"},
      {"--count", "2", "--duration", "5"},
      {"--out", "/nonexistent-folder/log.txt"},
      {"--out", "/tmp"},
      {"--language", "6"},
      {"--port", ""},
      {"--decimal-separator", ""},
      {"--decimal-separator", "1"},
      {"--decimal-separator", ";"},
      {"--decimal-separator", ".."},
      {"--count", "1", "--count", "2"},
      {"--interval=1", "--interval=2"},
      {"--out", "/tmp/a.txt", "--out", "/tmp/b.txt"},
      {"--publish", "mqtt://127.0.0.1/a", "--publish", "mqtt://127.0.0.1/b"},
      {"--publish", "mqtt://127.0.0.1/$SYS/x"},
      {"--password-file", "/nonexistent"},
      {"--discovery"},
      {"--influx-db", "lab"},
      {"--influx", "http://127.0.0.1:1"},
      {"--influx", "ftp://127.0.0.1", "--influx-db", "lab"},
      {"--influx", "http://127.0.0.1", "--influx-org", "o", "--influx-bucket", "b"},  // no token
      {"--discovery=yes", "--publish", "mqtt://127.0.0.1/a"},
      {"--colour"},
      {"stray"},
  };
  for (const auto& args : cases) {
    const Outcome r = record(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("tarvo-cli record: ")) << r.err;
    EXPECT_EQ(sleeps_, 0);
  }
}

// Whatever sits at the --out name and is not a regular file is refused
// before the meter is looked for, and stays as it was.
TEST_F(Recording, OutThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
  std::ofstream(dir_ / "precious") << "the user's own";
  fs::create_symlink(dir_ / "precious", dir_ / "planted.txt");
  fs::create_symlink("/dev/null", dir_ / "null.txt");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.txt").c_str(), 0600), 0);
  for (const char* name : {"planted.txt", "null.txt", "fifo.txt", "sys"}) {
    SCOPED_TRACE(name);
    const Outcome r = record({"--port", meter_.path(), "--out", (dir_ / name).string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is refused: it is"), std::string::npos) << r.err;
  }
  EXPECT_EQ(sleeps_, 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "planted.txt"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "null.txt"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.txt"));
  std::ifstream in(dir_ / "precious");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own");
}

// The broker password never shows in a message, whichever way it came.
TEST_F(Recording, PasswordFileOthersCanReadIsRefusedWithoutShowingIt) {
  const fs::path file = dir_ / "password";
  std::ofstream(file) << "pa55word\n";
  const std::string url = "mqtt://ann@127.0.0.1:1/lab";
  struct Case {
    fs::perms mode;
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {fs::perms::owner_read | fs::perms::group_read,
       {"--publish", url, "--password-file", file.string()},
       "can be read or changed by other users"},
      {fs::perms::owner_read | fs::perms::others_read,
       {"--publish", url, "--password-file", file.string()},
       "can be read or changed by other users"},
      {fs::perms::owner_read, {"--password-file", file.string()}, "goes with --publish"},
      {fs::perms::owner_read,
       {"--publish", "mqtt://127.0.0.1:1/lab", "--password-file", file.string()},
       "needs a user name"},
      {fs::perms::owner_read,
       {"--publish", "mqtt://ann:other@127.0.0.1:1/lab", "--password-file", file.string()},
       "give one"},
      {fs::perms::owner_read,
       {"--publish", url, "--password-file", file.string(), "--password-file", file.string()},
       "more than once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    fs::permissions(file, c.mode);
    const Outcome r = record(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("pa55word"), std::string::npos) << r.err;
  }
  EXPECT_EQ(sleeps_, 0);
}

}  // namespace
}  // namespace tarvo::cli
