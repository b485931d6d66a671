// The JSON Schema (draft 2020-12) of one status of twitter.json: every
// member typed, ids and colours by pattern, nested users and entities
// through $defs, a retweeted status by recursion to the root, and no
// other members allowed.
#pragma once

// Supplies the schema as one raw string, which ends at the first parenthesis followed by a double
// quote, so no pattern may end in a closing parenthesis. Root and entities reject unlisted names,
// so a new member there must be added to "properties", which also admits it in a retweeted status.
// In a user, names matched by neither "properties" nor "patternProperties" must be booleans:
// "followers_count" falls under "_count$" and needs a non-negative integer, while an unlisted
// string member fails. "indices" takes exactly two counts: [3, 15] passes, [3] fails "minItems",
// and [3, 15, 20] fails "items": false.
inline constexpr const char* kStatusSchema = R"({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "$id": "https://example.com/twitter/status.json",
  "$defs": {
    "id": {"type": "integer", "minimum": 0},
    "idStr": {"type": "string", "pattern": "^[0-9]+$"},
    "nullableId": {"type": ["integer", "null"]},
    "nullableIdStr": {"anyOf": [{"$ref": "#/$defs/idStr"}, {"type": "null"}]},
    "count": {"type": "integer", "minimum": 0},
    "color": {"type": "string", "pattern": "^[0-9A-Fa-f]{6}$"},
    "url": {"type": "string", "format": "uri"},
    "createdAt": {"type": "string",
      "pattern": "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4} [0-9]{4}$"},
    "screenName": {"type": "string", "minLength": 1, "maxLength": 15},
    "indices": {"type": "array", "prefixItems": [{"$ref": "#/$defs/count"}, {"$ref": "#/$defs/count"}],
                "items": false, "minItems": 2},
    "urls": {"type": "array", "items": {"type": "object", "required": ["url", "indices"],
      "properties": {"url": {"$ref": "#/$defs/url"}, "expanded_url": {"type": ["string", "null"]},
                     "display_url": {"type": "string"}, "indices": {"$ref": "#/$defs/indices"}}}},
    "entities": {
      "type": "object", "required": ["hashtags", "symbols", "urls", "user_mentions"],
      "properties": {
        "hashtags": {"type": "array", "items": {"type": "object", "required": ["text", "indices"],
          "properties": {"text": {"type": "string", "minLength": 1}, "indices": {"$ref": "#/$defs/indices"}}}},
        "symbols": {"type": "array"},
        "urls": {"$ref": "#/$defs/urls"},
        "user_mentions": {"type": "array", "uniqueItems": true, "items": {"type": "object",
          "required": ["screen_name", "id", "id_str", "indices"],
          "properties": {"screen_name": {"$ref": "#/$defs/screenName"}, "name": {"type": "string"},
                         "id": {"$ref": "#/$defs/id"}, "id_str": {"$ref": "#/$defs/idStr"},
                         "indices": {"$ref": "#/$defs/indices"}}}},
        "media": {"type": "array", "items": {"type": "object", "required": ["id", "media_url", "type", "sizes"],
          "properties": {"id": {"$ref": "#/$defs/id"}, "id_str": {"$ref": "#/$defs/idStr"},
                         "media_url": {"$ref": "#/$defs/url"}, "media_url_https": {"$ref": "#/$defs/url"},
                         "type": {"enum": ["photo", "video", "animated_gif"]},
                         "indices": {"$ref": "#/$defs/indices"},
                         "sizes": {"type": "object", "additionalProperties": {"type": "object",
                           "required": ["w", "h", "resize"],
                           "properties": {"w": {"$ref": "#/$defs/count"}, "h": {"$ref": "#/$defs/count"},
                                          "resize": {"enum": ["fit", "crop"]}}}}}}}
      },
      "additionalProperties": false
    },
    "user": {
      "type": "object",
      "required": ["id", "id_str", "name", "screen_name", "followers_count", "friends_count", "created_at"],
      "properties": {
        "id": {"$ref": "#/$defs/id"}, "id_str": {"$ref": "#/$defs/idStr"},
        "name": {"type": "string"}, "screen_name": {"$ref": "#/$defs/screenName"},
        "location": {"type": "string"}, "description": {"type": "string"},
        "url": {"type": ["string", "null"]},
        "entities": {"type": "object", "additionalProperties": {"type": "object", "required": ["urls"],
                     "properties": {"urls": {"$ref": "#/$defs/urls"}}}},
        "created_at": {"$ref": "#/$defs/createdAt"},
        "utc_offset": {"type": ["integer", "null"]}, "time_zone": {"type": ["string", "null"]},
        "lang": {"type": "string", "minLength": 2}
      },
      "patternProperties": {
        "_count$": {"$ref": "#/$defs/count"},
        "^profile_.*_color$": {"$ref": "#/$defs/color"},
        "^profile_.*_url(_https)?$": {"$ref": "#/$defs/url"}
      },
      "additionalProperties": {"type": "boolean"}
    }
  },
  "type": "object",
  "required": ["id", "id_str", "text", "user", "entities", "created_at"],
  "properties": {
    "metadata": {"type": "object", "required": ["result_type"],
                 "properties": {"result_type": {"enum": ["recent", "popular", "mixed"]},
                                "iso_language_code": {"type": "string"}}},
    "created_at": {"$ref": "#/$defs/createdAt"},
    "id": {"$ref": "#/$defs/id"}, "id_str": {"$ref": "#/$defs/idStr"},
    "text": {"type": "string", "maxLength": 280},
    "source": {"type": "string"}, "truncated": {"type": "boolean"},
    "in_reply_to_status_id": {"$ref": "#/$defs/nullableId"},
    "in_reply_to_status_id_str": {"$ref": "#/$defs/nullableIdStr"},
    "in_reply_to_user_id": {"$ref": "#/$defs/nullableId"},
    "in_reply_to_user_id_str": {"$ref": "#/$defs/nullableIdStr"},
    "in_reply_to_screen_name": {"type": ["string", "null"]},
    "user": {"$ref": "#/$defs/user"},
    "geo": {"type": ["object", "null"]}, "coordinates": {"type": ["object", "null"]},
    "place": {"type": ["object", "null"]}, "contributors": {"type": ["array", "null"]},
    "retweeted_status": {"$ref": "#"},
    "retweet_count": {"$ref": "#/$defs/count"}, "favorite_count": {"$ref": "#/$defs/count"},
    "entities": {"$ref": "#/$defs/entities"},
    "favorited": {"type": "boolean"}, "retweeted": {"type": "boolean"},
    "possibly_sensitive": {"type": "boolean"},
    "lang": {"type": "string", "minLength": 2}
  },
  "additionalProperties": false
})";
