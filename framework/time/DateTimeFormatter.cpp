/*
 * Turns a date-time into text by filling named values into one of three templates. Each get method
 * builds a fresh value map with the static helpers, then hands it to StringTemplate::fill, so no
 * state is kept between calls.
 */
#include "framework/time/DateTimeFormatter.h"

#include "engine/reflect/Registry.h"
#include "framework/core/Culture.h"
#include "framework/time/DateTimeExtension.h"

void DateTimeFormatter::addTimeValues(StringTemplate::Replaces& values, const DateTime& dateTime) {
  // Numbers are not padded: five past nine gives "9" and "5", so any leading zero is absent.
  values["hour"] = std::to_string(dateTime.hour());
  values["minute"] = std::to_string(dateTime.minute());
  values["second"] = std::to_string(dateTime.second());
}

void DateTimeFormatter::addDateValues(StringTemplate::Replaces& values, const DateTime& dateTime) {
  const Culture& c = Culture::current();
  // DayOfWeek counts from Sunday = 0, so the culture's day names must be listed from Sunday.
  values["dayOfWeek"] = c.abbreviatedDayNames[size_t(dateTime.dayOfWeek())];
  values["day"] = DateTimeExtension::getSuffixedDay(dateTime);
  // Months count from 1 but the list from 0: March reads entry 2.
  values["month"] = c.abbreviatedMonthNames[size_t(dateTime.month() - 1)];
  values["year"] = std::to_string(dateTime.year());
}

std::string DateTimeFormatter::getTimeString(const DateTime& dateTime, bool) const {
  StringTemplate::Replaces values;
  addTimeValues(values, dateTime);
  return StringTemplate::fill(formatTimeString, values);
}

std::string DateTimeFormatter::getDateString(const DateTime& dateTime, bool) const {
  StringTemplate::Replaces values;
  addDateValues(values, dateTime);
  return StringTemplate::fill(formatDateString, values);
}

std::string DateTimeFormatter::getDateTimeString(const DateTime& dateTime, bool) const {
  StringTemplate::Replaces values;
  addDateValues(values, dateTime);
  addTimeValues(values, dateTime);
  return StringTemplate::fill(formatDateTimeString, values);
}

TW_REGISTER(DateTimeFormatter) {
  r.field("formatTimeString", &DateTimeFormatter::formatTimeString);
  r.field("formatDateString", &DateTimeFormatter::formatDateString);
  r.field("formatDateTimeString", &DateTimeFormatter::formatDateTimeString);
}
