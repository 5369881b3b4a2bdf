#pragma once
// A date and time of day counted in ticks of 100 ns from 0001-01-01 00:00, with a kind telling
// whether it is universal, local or unspecified. "Now" comes from the engine's wall clock (the
// virtual clock in tests); local time uses the installed time zone, which tests can replace.
#include <chrono>
#include <cstdint>
#include <functional>

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

  // 0001-01-01 00:00, the smallest date.
  DateTime() = default;
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // A calendar date and time (month 1-12, day 1-31); out-of-range parts carry over.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime minValue() { return DateTime(); }
  // Now on the engine's wall clock, as local or universal time.
  static DateTime now();
  static DateTime utcNow();
  // A wall-clock instant as universal time.
  static DateTime fromTimePoint(std::chrono::system_clock::time_point t);

  int64_t ticks() const { return _ticks; }
  DateTimeKind kind() const { return _kind; }
  int year() const;
  int month() const;
  int day() const;
  int hour() const { return int(_ticks / (3600 * TicksPerSecond) % 24); }
  int minute() const { return int(_ticks / (60 * TicksPerSecond) % 60); }
  int second() const { return int(_ticks / TicksPerSecond % 60); }
  DayOfWeek dayOfWeek() const { return DayOfWeek((_ticks / TicksPerDay + 1) % 7); }
  // The same day at 00:00.
  DateTime date() const { return DateTime(_ticks - _ticks % TicksPerDay, _kind); }

  DateTime addTicks(int64_t ticks) const { return DateTime(_ticks + ticks, _kind); }
  DateTime addSeconds(double seconds) const;
  DateTime addDays(double days) const;

  // Local (and unspecified) times become universal and back; unspecified counts as universal
  // when made local, as local when made universal.
  DateTime toUniversalTime() const;
  DateTime toLocalTime() const;

  auto operator<=>(const DateTime& o) const { return _ticks <=> o._ticks; }
  bool operator==(const DateTime& o) const { return _ticks == o._ticks; }

  // The local zone: the offset from universal time, in seconds, at a universal instant given
  // as seconds since 1970. The default asks the system's time zone.
  using ZoneOffset = std::function<int64_t(int64_t utcUnixSeconds)>;
  static void setLocalZone(ZoneOffset offset);

private:
  int64_t _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
};
