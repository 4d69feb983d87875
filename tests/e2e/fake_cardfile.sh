#!/bin/sh
# Stands in for the Cardfile viewer: writes its argument count, then each
# argument on a line of its own, to $TAVRIN_VIEWER_RECORD.
{
  echo "$#"
  for arg in "$@"; do printf '%s\n' "$arg"; done
} > "$TAVRIN_VIEWER_RECORD.part"
mv "$TAVRIN_VIEWER_RECORD.part" "$TAVRIN_VIEWER_RECORD"
