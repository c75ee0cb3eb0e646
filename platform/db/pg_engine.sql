-- The engine's catalog on a PostgreSQL server: the schema ORV with what the translator writes
-- where the server does not do as Oracle does (pg_backend.cpp, sql_emitter_pg.cpp). It runs as
-- the schema owner TORVA, in one transaction, on a database that holds nothing yet.
--
-- The session's settings are the server's custom settings orv.*: nls_date_format,
-- nls_numeric_characters (the decimal, then the group character), nls_currency, clock_base
-- and clock_offset (days added to the server's clock). Oracle's empty text is Null: every function here that
-- makes a text gives Null rather than ''. Errors are raised with Oracle's own text
-- ("ORA-01722: invalid number"), which the client passes on as it stands. The system's schemas
-- (translator.h's list) are created before this script runs, as the schema owner's.

CREATE SCHEMA IF NOT EXISTS "ORV";
GRANT USAGE ON SCHEMA "ORV" TO PUBLIC;
CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA "ORV";

CREATE TABLE "ORV"."DUAL" ("DUMMY" varchar(1));
INSERT INTO "ORV"."DUAL" VALUES ('X');
GRANT SELECT ON "ORV"."DUAL" TO PUBLIC;

-- The global temporary tables: their definitions, each session making its own copy.
CREATE TABLE "ORV"."GTT" ("NAME" text PRIMARY KEY, "DDL" text NOT NULL);
GRANT SELECT ON "ORV"."GTT" TO PUBLIC;

-- The password-protected application roles (SET ROLE ... IDENTIFIED BY): the bcrypt hash of
-- each role's password, read only by the functions below.
CREATE TABLE "ORV"."ROLE" ("NAME" text PRIMARY KEY, "HASH" text);
REVOKE ALL ON "ORV"."ROLE" FROM PUBLIC;

-- ---- errors --------------------------------------------------------------------------------

CREATE FUNCTION "ORV".raise(message text) RETURNS text LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION USING MESSAGE = message, ERRCODE = 'P0001';
END $$;

CREATE FUNCTION "ORV".too_large(path text, actual integer, maximum integer) RETURNS text LANGUAGE sql VOLATILE AS $$
  SELECT "ORV".raise('ORA-12899: value too large for column "' || replace(path, '.', '"."') || '" (actual: ' ||
                     actual || ', maximum: ' || maximum || ')')
$$;

-- A text written into a column of at most `maximum` characters.
CREATE FUNCTION "ORV".fit(v text, maximum integer, path text) RETURNS text LANGUAGE sql VOLATILE AS $$
  SELECT CASE WHEN char_length(v) > maximum THEN "ORV".too_large(path, char_length(v), maximum) ELSE NULLIF(v, '') END
$$;

-- ---- the session ---------------------------------------------------------------------------

CREATE FUNCTION "ORV".decimal_char() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT substr(COALESCE(NULLIF(current_setting('orv.nls_numeric_characters', true), ''), '.,'), 1, 1)
$$;

CREATE FUNCTION "ORV".group_char() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT substr(COALESCE(NULLIF(current_setting('orv.nls_numeric_characters', true), ''), '.,'), 2, 1)
$$;

CREATE FUNCTION "ORV".date_format() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE(NULLIF(current_setting('orv.nls_date_format', true), ''), 'DD/MM/YYYY')
$$;

-- ALTER SESSION SET NLS_x = 'v': the client may change its formats and nothing else.
CREATE FUNCTION "ORV".session_nls(name text, value text) RETURNS text LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  IF upper(name) NOT LIKE 'NLS\_%' THEN
    PERFORM "ORV".raise('ORA-02248: invalid option for ALTER SESSION');
  END IF;
  IF upper(name) = 'NLS_NUMERIC_CHARACTERS' AND char_length(value) <> 2 THEN
    PERFORM "ORV".raise('ORA-12705: invalid NLS_NUMERIC_CHARACTERS');
  END IF;
  PERFORM set_config('orv.' || lower(name), value, false);
  RETURN NULL;
END $$;

-- SYSDATE: the server's clock at the statement's start, moved by the day the deployment pins
-- (orv.clock_base) and by the session's clock offset (orv.clock_offset).
CREATE FUNCTION "ORV".sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT CAST(date_trunc('second', CAST(statement_timestamp() AS timestamp) +
         (COALESCE(NULLIF(current_setting('orv.clock_base', true), '')::float8, 0) +
          COALESCE(NULLIF(current_setting('orv.clock_offset', true), '')::float8, 0)) * interval '1 day') AS timestamp(0))
$$;

-- UID: the account's number as the database side keeps it (0 without one).
CREATE TABLE "ORV"."USER_ID" ("NAME" text PRIMARY KEY, "ID" numeric NOT NULL);
GRANT SELECT ON "ORV"."USER_ID" TO PUBLIC;
CREATE FUNCTION "ORV".uid() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT "ID" FROM "ORV"."USER_ID" WHERE "NAME" = session_user), 0)
$$;

-- seq.NEXTVAL / seq.CURRVAL by the sequence's Oracle name ("TORVA_VEN.SQ_PEDIDO").
CREATE FUNCTION "ORV".sequence(name text) RETURNS regclass LANGUAGE plpgsql STABLE AS $$
DECLARE
  r regclass;
BEGIN
  r := to_regclass(CASE WHEN strpos(name, '.') > 0
                        THEN quote_ident(split_part(name, '.', 1)) || '.' || quote_ident(split_part(name, '.', 2))
                        ELSE quote_ident(name) END);
  IF r IS NULL THEN
    PERFORM "ORV".raise('ORA-02289: sequence does not exist');
  END IF;
  RETURN r;
END $$;

CREATE FUNCTION "ORV".nextval(name text) RETURNS numeric LANGUAGE sql VOLATILE AS $$
  SELECT CAST(pg_catalog.nextval("ORV".sequence(name)) AS numeric)
$$;

CREATE FUNCTION "ORV".currval(name text) RETURNS numeric LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RETURN pg_catalog.currval("ORV".sequence(name));
EXCEPTION WHEN object_not_in_prerequisite_state THEN
  PERFORM "ORV".raise('ORA-08002: sequence ' || name || '.CURRVAL is not yet defined in this session');
  RETURN NULL;
END $$;

-- SET ROLE role IDENTIFIED BY password: the role lent to the session user, for the session to
-- take it and give it back in the same transaction (release_role).
CREATE FUNCTION "ORV".enable_role(role text, password text) RETURNS text LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = pg_catalog AS $$
DECLARE
  h text;
BEGIN
  SELECT "HASH" INTO h FROM "ORV"."ROLE" WHERE "NAME" = role;
  IF NOT FOUND OR NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = role) THEN
    PERFORM "ORV".raise('ORA-01924: role ''' || role || ''' not granted or does not exist');
  END IF;
  IF h IS NULL OR password IS NULL OR "ORV".crypt(password, h) <> h THEN
    PERFORM "ORV".raise('ORA-01979: missing or invalid password for role ''' || role || '''');
  END IF;
  EXECUTE format('GRANT %I TO %I', role, session_user);
  RETURN NULL;
END $$;

CREATE FUNCTION "ORV".release_role(role text) RETURNS text LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = pg_catalog AS $$
BEGIN
  IF pg_has_role(session_user, role, 'MEMBER') THEN
    EXECUTE format('REVOKE %I FROM %I', role, session_user);
  END IF;
  RETURN NULL;
END $$;

-- ---- conversions ----------------------------------------------------------------------------

-- Oracle's text of a number: no trailing zeros, no 0 before the point, the session's decimal.
CREATE FUNCTION "ORV".txt(v numeric) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT replace(regexp_replace(CAST(trim_scale(v) AS text), '^(-?)0\.', '\1.'), '.', "ORV".decimal_char())
$$;
CREATE FUNCTION "ORV".txt(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".txt(v double precision) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT "ORV".txt(CAST(v AS numeric))
$$;

-- TO_NUMBER(text): the session's decimal character, nothing else.
CREATE FUNCTION "ORV".to_number(s text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
  d text := "ORV".decimal_char();
  t text := btrim(s);
BEGIN
  IF t IS NULL OR t = '' THEN
    RETURN NULL;
  END IF;
  IF d <> '.' THEN
    IF strpos(t, '.') > 0 THEN
      PERFORM "ORV".raise('ORA-01722: invalid number');
    END IF;
    t := replace(t, d, '.');
  END IF;
  IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
    PERFORM "ORV".raise('ORA-01722: invalid number');
  END IF;
  RETURN CAST(t AS numeric);
END $$;
CREATE FUNCTION "ORV".to_number(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

-- TO_NUMBER(text, model[, nls]): D and G are the session's characters (or those given).
CREATE FUNCTION "ORV".to_number(s text, model text, nls text DEFAULT NULL) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
  chars text := COALESCE(substring(nls FROM '''(..)'''), "ORV".decimal_char() || "ORV".group_char());
  t text := btrim(s);
  m text := upper(model);
  n numeric;
BEGIN
  IF t IS NULL OR t = '' OR model IS NULL THEN
    RETURN NULL;
  END IF;
  IF strpos(m, 'D') > 0 OR strpos(m, 'G') > 0 THEN
    t := translate(t, chars, '.,');
    m := translate(m, 'DG', '.,');
  END IF;
  IF length(regexp_replace(t, '[^0-9]', '', 'g')) > length(regexp_replace(m, '[^09]', '', 'g')) THEN
    PERFORM "ORV".raise('ORA-01722: invalid number');
  END IF;
  BEGIN
    n := pg_catalog.to_number(t, m);
  EXCEPTION WHEN others THEN
    PERFORM "ORV".raise('ORA-01722: invalid number');
  END;
  RETURN n;
END $$;

CREATE FUNCTION "ORV".num(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".num(v text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".to_number(v) $$;
CREATE FUNCTION "ORV".num(v double precision) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(v AS numeric) $$;
CREATE FUNCTION "ORV".num(v timestamp) RETURNS numeric LANGUAGE sql VOLATILE AS $$
  SELECT CAST("ORV".raise('ORA-00932: inconsistent datatypes: expected NUMBER got DATE') AS numeric)
$$;

-- Oracle's date format models as the server's to_char and to_timestamp read them: RR and RRRR
-- are years, and FM toggles fill mode for every element after it (the server's applies to
-- the next element only).
CREATE FUNCTION "ORV".date_model(model text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  elements text[] := ARRAY['SSSSS', 'YYYY', 'RRRR', 'SYYYY', 'MONTH', 'HH24', 'HH12', 'YYY', 'DDD', 'DAY', 'MON', 'A.M.',
                           'P.M.', 'YY', 'RR', 'MM', 'DD', 'DY', 'HH', 'MI', 'SS', 'AM', 'PM', 'WW', 'IW', 'CC', 'TH',
                           'Y', 'D', 'J', 'Q', 'W'];
  m text := regexp_replace(regexp_replace(model, 'RRRR', 'YYYY', 'gi'), 'RR', 'YY', 'gi');
  out text := '';
  fill boolean := false;
  i integer := 1;
  e text;
  hit boolean;
BEGIN
  IF strpos(upper(m), 'FM') = 0 THEN
    RETURN m;
  END IF;
  WHILE i <= char_length(m) LOOP
    IF substr(m, i, 1) = '"' THEN
      e := substring(substr(m, i) FROM '^"[^"]*"?');
      out := out || e;
      i := i + char_length(e);
      CONTINUE;
    END IF;
    IF upper(substr(m, i, 2)) = 'FM' THEN
      fill := NOT fill;
      i := i + 2;
      CONTINUE;
    END IF;
    hit := false;
    FOREACH e IN ARRAY elements LOOP
      IF upper(substr(m, i, char_length(e))) = e THEN
        out := out || CASE WHEN fill AND e <> 'TH' THEN 'FM' ELSE '' END || substr(m, i, char_length(e));
        i := i + char_length(e);
        hit := true;
        EXIT;
      END IF;
    END LOOP;
    IF NOT hit THEN
      out := out || substr(m, i, 1);
      i := i + 1;
    END IF;
  END LOOP;
  RETURN out;
END $$;

-- A date beyond Oracle's years (-4712 to 9999) is ORA-01841.
CREATE FUNCTION "ORV".in_range(d timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d > timestamp '9999-12-31 23:59:59'
              THEN CAST("ORV".raise('ORA-01841: (full) year must be between -4713 and +9999, and not be 0') AS timestamp)
              ELSE CAST(d AS timestamp(0)) END
$$;

-- TO_DATE(text, model): Null for a Null model; TO_DATE(text) reads the session's format.
CREATE FUNCTION "ORV".to_date(s text, m text) RETURNS timestamp(0) LANGUAGE plpgsql STABLE AS $$
DECLARE
  r timestamp;
BEGIN
  IF s IS NULL OR s = '' OR m IS NULL THEN
    RETURN NULL;
  END IF;
  IF m ~* '(^|[^A-Z"])(XX)' THEN
    PERFORM "ORV".raise('ORA-01821: date format not recognized');
  END IF;
  BEGIN
    r := CAST(to_timestamp(s, "ORV".date_model(m)) AS timestamp);
  EXCEPTION
    WHEN datetime_field_overflow THEN
      IF SQLERRM LIKE '%hour%' OR SQLERRM LIKE '%"HH%' THEN
        PERFORM "ORV".raise('ORA-01850: hour must be between 0 and 23');
      END IF;
      PERFORM "ORV".raise('ORA-01847: day of month must be between 1 and last day of month');
    WHEN invalid_datetime_format THEN
      IF SQLERRM LIKE '%month%' OR SQLERRM LIKE '%"MON%' OR SQLERRM LIKE '%"MM"%' THEN
        PERFORM "ORV".raise('ORA-01843: not a valid month');
      END IF;
      PERFORM "ORV".raise('ORA-01858: a non-numeric character was found where a numeric was expected');
    WHEN others THEN
      PERFORM "ORV".raise('ORA-01858: a non-numeric character was found where a numeric was expected');
  END;
  RETURN r;
END $$;
CREATE FUNCTION "ORV".to_date(s text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT "ORV".to_date(s, "ORV".date_format())
$$;
CREATE FUNCTION "ORV".to_date(v numeric, model text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT "ORV".to_date(CAST(trim_scale(v) AS text), model)
$$;
CREATE FUNCTION "ORV".to_date(v timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(v AS timestamp(0))
$$;

CREATE FUNCTION "ORV".dat(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".dat(v date) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(v AS timestamp) $$;
CREATE FUNCTION "ORV".dat(v text) RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT "ORV".to_date(v) $$;
-- A number read as a date is the engine's day number (days since 30/12/1899), as on the
-- embedded engine.
CREATE FUNCTION "ORV".dat(v numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(timestamp '1899-12-30' + CAST(v AS float8) * interval '1 day' AS timestamp(0))
$$;

-- TO_CHAR of a date: the model as the server writes it (English names, as Oracle's).
CREATE FUNCTION "ORV".to_char(v timestamp, m text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF v IS NULL OR m IS NULL THEN
    RETURN NULL;
  END IF;
  IF m ~* '(^|[^A-Z"])(XX)' THEN
    PERFORM "ORV".raise('ORA-01821: date format not recognized');
  END IF;
  RETURN NULLIF(to_char(v, "ORV".date_model(m)), '');
END $$;

CREATE FUNCTION "ORV".to_char(v timestamp) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT "ORV".to_char(v, "ORV".date_format())
$$;
CREATE FUNCTION "ORV".txt(v timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT "ORV".to_char(v) $$;
CREATE FUNCTION "ORV".txt(v date) RETURNS text LANGUAGE sql STABLE AS $$ SELECT "ORV".to_char(CAST(v AS timestamp)) $$;

-- TO_CHAR of a number with a model: the server's to_char, with Oracle's currency, its D and
-- G in the session's characters (or those given), and '#' over the whole width on overflow.
CREATE FUNCTION "ORV".to_char(v numeric, model text, nls text DEFAULT NULL) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  m text := model;
  chars text := COALESCE(substring(nls FROM 'NLS_NUMERIC_CHARACTERS *= *''(..)'''), "ORV".decimal_char() || "ORV".group_char());
  currency text;
  fm boolean;
  r text;
  width integer;
BEGIN
  IF v IS NULL OR model IS NULL THEN
    RETURN NULL;
  END IF;
  IF upper(m) = 'TM' OR upper(m) = 'TM9' THEN
    RETURN "ORV".txt(v);
  END IF;
  IF m ~* 'S.*[0-9].*S' OR m ~* '9S9' THEN
    PERFORM "ORV".raise('ORA-01481: invalid number format model');
  END IF;
  fm := upper(m) LIKE 'FM%';
  IF strpos(upper(m), 'L') > 0 OR strpos(m, '$') > 0 THEN
    currency := CASE WHEN strpos(upper(m), 'L') > 0
                     THEN COALESCE(NULLIF(current_setting('orv.nls_currency', true), ''), '$') ELSE '$' END;
    m := regexp_replace(m, '[Ll$]', '', 'g');
  END IF;
  r := to_char(v, m);
  IF strpos(r, '#') > 0 THEN
    RETURN repeat('#', char_length(r) + CASE WHEN r LIKE ' %' OR fm THEN 0 ELSE 1 END - CASE WHEN r LIKE ' %' THEN 0 ELSE 1 END);
  END IF;
  IF strpos(upper(m), 'D') > 0 OR strpos(upper(m), 'G') > 0 THEN
    r := translate(r, '.,', chars);
  END IF;
  IF currency IS NOT NULL THEN
    width := char_length(r);
    r := regexp_replace(r, '^( *)(-?)', '\1\2' || replace(currency, '\', '\\'));
    IF NOT fm AND strpos(upper(model), 'L') > 0 THEN
      r := lpad(r, width + 10);
    ELSIF NOT fm THEN
      r := substr(r, 1);
    END IF;
  END IF;
  RETURN NULLIF(r, '');
END $$;
CREATE FUNCTION "ORV".to_char(v numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT "ORV".txt(v) $$;
CREATE FUNCTION "ORV".to_char(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".to_char(v text, model text, nls text DEFAULT NULL) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT "ORV".to_char("ORV".to_number(v), model, nls)
$$;

-- COUNT(DISTINCT x) OVER (...): the server's window aggregates take no DISTINCT.
CREATE FUNCTION "ORV".distinct_add(s anyarray, v anyelement) RETURNS anyarray LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v IS NULL OR v = ANY(s) THEN s ELSE array_append(s, v) END
$$;
CREATE FUNCTION "ORV".distinct_count(s anyarray) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(COALESCE(cardinality(s), 0) AS bigint)
$$;
CREATE AGGREGATE "ORV".count_distinct(anyelement) (
  SFUNC = "ORV".distinct_add, STYPE = anyarray, FINALFUNC = "ORV".distinct_count, INITCOND = '{}');

-- A text written into a BLOB is its bytes.
CREATE FUNCTION "ORV".blob(v bytea) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".blob(v text) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$ SELECT convert_to(v, 'UTF8') $$;

-- ---- texts ---------------------------------------------------------------------------------

CREATE FUNCTION "ORV".concat(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(COALESCE(a, '') || COALESCE(b, ''), '')
$$;

CREATE FUNCTION "ORV".substr(s text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL OR p IS NULL OR trunc(p) < -char_length(s) THEN NULL
              ELSE NULLIF(pg_catalog.substr(s, CAST(CASE WHEN trunc(p) > 0 THEN least(trunc(p), 2147483647)
                                                         WHEN trunc(p) = 0 THEN 1
                                                         ELSE char_length(s) + trunc(p) + 1 END AS integer)), '') END
$$;

CREATE FUNCTION "ORV".substr(s text, p numeric, l numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL OR p IS NULL OR l IS NULL OR trunc(l) < 1 OR trunc(p) < -char_length(s) THEN NULL
              ELSE NULLIF(pg_catalog.substr(s, CAST(CASE WHEN trunc(p) > 0 THEN least(trunc(p), 2147483647)
                                                         WHEN trunc(p) = 0 THEN 1
                                                         ELSE char_length(s) + trunc(p) + 1 END AS integer),
                                            CAST(least(trunc(l), 2147483647) AS integer)), '') END
$$;

-- HEXTORAW(s): the bytes the hexadecimal text spells; ORA-01465 for a character that is not a
-- hex digit or an odd count of them.
CREATE FUNCTION "ORV".hextoraw(s text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF s IS NULL THEN
    RETURN NULL;
  END IF;
  IF length(s) % 2 <> 0 OR s !~ '^[0-9A-Fa-f]*$' THEN
    PERFORM "ORV".raise('ORA-01465: invalid hex number');
  END IF;
  RETURN decode(s, 'hex');
END $$;

CREATE FUNCTION "ORV".instr(s text, sub text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(strpos(s, sub) AS numeric)
$$;

-- INSTR(s, sub, position[, occurrence]): a negative position searches backwards from the end.
CREATE FUNCTION "ORV".instr(s text, sub text, p numeric, occurrence numeric DEFAULT 1) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  len integer := char_length(s);
  n integer := char_length(sub);
  pos integer := trunc(p);
  occ integer := trunc(occurrence);
  found integer := 0;
  i integer;
BEGIN
  IF s IS NULL OR sub IS NULL OR p IS NULL OR occurrence IS NULL THEN
    RETURN NULL;
  END IF;
  IF pos = 0 THEN
    RETURN 0;
  END IF;
  IF occ < 1 THEN
    PERFORM "ORV".raise('ORA-01428: argument ''' || occ || ''' is out of range');
  END IF;
  IF pos > 0 THEN
    i := pos;
    WHILE i <= len - n + 1 LOOP
      IF pg_catalog.substr(s, i, n) = sub THEN
        found := found + 1;
        IF found = occ THEN RETURN i; END IF;
      END IF;
      i := i + 1;
    END LOOP;
  ELSE
    i := least(len + pos + 1, len - n + 1);
    WHILE i >= 1 LOOP
      IF pg_catalog.substr(s, i, n) = sub THEN
        found := found + 1;
        IF found = occ THEN RETURN i; END IF;
      END IF;
      i := i - 1;
    END LOOP;
  END IF;
  RETURN 0;
END $$;

CREATE FUNCTION "ORV".lpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL OR n IS NULL OR pad IS NULL OR trunc(n) < 1 THEN NULL
              ELSE NULLIF(pg_catalog.lpad(s, CAST(least(trunc(n), 32767) AS integer), pad), '') END
$$;

CREATE FUNCTION "ORV".rpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL OR n IS NULL OR pad IS NULL OR trunc(n) < 1 THEN NULL
              ELSE NULLIF(pg_catalog.rpad(s, CAST(least(trunc(n), 32767) AS integer), pad), '') END
$$;

CREATE FUNCTION "ORV".replace(s text, a text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(CASE WHEN a IS NULL THEN s ELSE pg_catalog.replace(s, a, '') END, '')
$$;

CREATE FUNCTION "ORV".replace(s text, a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(CASE WHEN a IS NULL THEN s ELSE pg_catalog.replace(s, a, COALESCE(b, '')) END, '')
$$;

-- TRIM(LEADING | TRAILING | BOTH set FROM s): the set is one character.
CREATE FUNCTION "ORV".trim(mode text, set text, s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN set IS NULL OR s IS NULL THEN NULL
              WHEN char_length(set) <> 1 THEN "ORV".raise('ORA-30001: trim set should have only one character')
              WHEN mode = 'L' THEN NULLIF(ltrim(s, set), '')
              WHEN mode = 'T' THEN NULLIF(rtrim(s, set), '')
              ELSE NULLIF(btrim(s, set), '') END
$$;

CREATE FUNCTION "ORV".translate(s text, f text, t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.translate(s, f, t), '')
$$;

-- ---- numbers -------------------------------------------------------------------------------

CREATE FUNCTION "ORV".mod(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN b = 0 THEN a ELSE pg_catalog.mod(a, b) END
$$;

CREATE FUNCTION "ORV".sqrt(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v < 0 THEN CAST("ORV".raise('ORA-01428: argument ''' || "ORV".txt(v) || ''' is out of range') AS numeric)
              ELSE pg_catalog.sqrt(v) END
$$;
CREATE FUNCTION "ORV".power(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN a < 0 AND b <> trunc(b)
              THEN CAST("ORV".raise('ORA-01428: argument ''' || "ORV".txt(a) || ''' is out of range') AS numeric)
              ELSE pg_catalog.power(a, b) END
$$;

CREATE FUNCTION "ORV".trunc(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.trunc(v) $$;
CREATE FUNCTION "ORV".trunc(v numeric, d numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.trunc(v, CAST(trunc(d) AS integer))
$$;
CREATE FUNCTION "ORV".round(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.round(v) $$;
CREATE FUNCTION "ORV".round(v numeric, d numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.round(v, CAST(trunc(d) AS integer))
$$;
CREATE FUNCTION "ORV".trunc(v text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT pg_catalog.trunc("ORV".num(v)) $$;
CREATE FUNCTION "ORV".round(v text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT pg_catalog.round("ORV".num(v)) $$;

-- ROWNUM <= :n, < :n, = :n as a row count.
CREATE FUNCTION "ORV".rownum_limit(v numeric, op text) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(CASE WHEN v IS NULL THEN 0
                   WHEN op = '<=' THEN greatest(floor(v), 0)
                   WHEN op = '<' THEN greatest(ceil(v) - 1, 0)
                   WHEN v = 1 THEN 1 ELSE 0 END AS bigint)
$$;
CREATE FUNCTION "ORV".rownum_limit(v text, op text) RETURNS bigint LANGUAGE sql STABLE AS $$
  SELECT "ORV".rownum_limit("ORV".num(v), op)
$$;

-- Arithmetic where an operand is not known to be a number: a text is read as a number, a date
-- moves by days, two dates differ by days.
CREATE FUNCTION "ORV".date_add(d timestamp, n numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".in_range(d + CAST(n AS float8) * interval '1 day')
$$;
CREATE FUNCTION "ORV".days_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT EXTRACT(EPOCH FROM (a - b)) / 86400
$$;

CREATE FUNCTION "ORV".add(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE FUNCTION "ORV".add(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) + "ORV".num(b) $$;
CREATE FUNCTION "ORV".add(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) + b $$;
CREATE FUNCTION "ORV".add(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a + "ORV".num(b) $$;
CREATE FUNCTION "ORV".add(a timestamp, b numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".date_add(a, b)
$$;
CREATE FUNCTION "ORV".add(a numeric, b timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".date_add(b, a)
$$;
CREATE FUNCTION "ORV".add(a timestamp, b text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT "ORV".date_add(a, "ORV".num(b))
$$;

CREATE FUNCTION "ORV".sub(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE FUNCTION "ORV".sub(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) - "ORV".num(b) $$;
CREATE FUNCTION "ORV".sub(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) - b $$;
CREATE FUNCTION "ORV".sub(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a - "ORV".num(b) $$;
CREATE FUNCTION "ORV".sub(a timestamp, b numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".date_add(a, -b)
$$;
CREATE FUNCTION "ORV".sub(a timestamp, b text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT "ORV".date_add(a, -"ORV".num(b))
$$;
CREATE FUNCTION "ORV".sub(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".days_between(a, b)
$$;

CREATE FUNCTION "ORV".mul(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a * b $$;
CREATE FUNCTION "ORV".mul(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) * "ORV".num(b) $$;
CREATE FUNCTION "ORV".mul(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) * b $$;
CREATE FUNCTION "ORV".mul(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a * "ORV".num(b) $$;

CREATE FUNCTION "ORV".div(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a / b $$;
CREATE FUNCTION "ORV".div(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) / "ORV".num(b) $$;
CREATE FUNCTION "ORV".div(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) / b $$;
CREATE FUNCTION "ORV".div(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a / "ORV".num(b) $$;

-- ---- dates ---------------------------------------------------------------------------------

-- The unit an Oracle date model rounds to: day, month, year, quarter, hour, minute, or the
-- model itself for the week units.
CREATE FUNCTION "ORV".date_unit(model text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN m IN ('DD', 'DDD', 'J') THEN 'day'
              WHEN m IN ('MM', 'MON', 'MONTH', 'RM') THEN 'month'
              WHEN m IN ('Y', 'YY', 'YYY', 'YYYY', 'YEAR', 'SYYYY', 'SYEAR', 'RR', 'RRRR') THEN 'year'
              WHEN m = 'Q' THEN 'quarter'
              WHEN m IN ('HH', 'HH12', 'HH24') THEN 'hour'
              WHEN m = 'MI' THEN 'minute'
              ELSE m END
  FROM (SELECT upper(btrim(model)) AS m) AS given
$$;

-- TRUNC and ROUND of a date by Oracle's format model (the day when none).
CREATE FUNCTION "ORV".trunc(d timestamp, model text DEFAULT 'DD') RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN d IS NULL OR model IS NULL THEN NULL
    WHEN u IN ('day', 'month', 'year', 'quarter', 'hour', 'minute') THEN date_trunc(u, d)
    WHEN u IN ('D', 'DY', 'DAY') THEN date_trunc('day', d) - CAST(EXTRACT(DOW FROM d) AS integer) * interval '1 day'
    WHEN u = 'IW' THEN date_trunc('week', d)
    WHEN u = 'WW' THEN date_trunc('day', d) - ((CAST(EXTRACT(DOY FROM d) AS integer) - 1) % 7) * interval '1 day'
    WHEN u = 'W' THEN date_trunc('day', d) - ((CAST(EXTRACT(DAY FROM d) AS integer) - 1) % 7) * interval '1 day'
    ELSE CAST("ORV".raise('ORA-01899: bad precision specifier') AS timestamp) END
  FROM (SELECT "ORV".date_unit(model) AS u) AS unit
$$;

-- ROUND: the nearer of the unit's start and the next one's (half a day, the 16th, July, ...).
CREATE FUNCTION "ORV".round(d timestamp, model text DEFAULT 'DD') RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN d IS NULL OR model IS NULL THEN NULL
    WHEN u = 'day' THEN date_trunc('day', d + interval '12 hours')
    WHEN u = 'month' THEN date_trunc('month', d) + CASE WHEN EXTRACT(DAY FROM d) >= 16 THEN interval '1 month' ELSE interval '0' END
    WHEN u = 'year' THEN date_trunc('year', d) + CASE WHEN EXTRACT(MONTH FROM d) >= 7 THEN interval '1 year' ELSE interval '0' END
    WHEN u = 'hour' THEN date_trunc('hour', d + interval '30 minutes')
    WHEN u = 'minute' THEN date_trunc('minute', d + interval '30 seconds')
    ELSE "ORV".trunc(d, model) END
  FROM (SELECT "ORV".date_unit(model) AS u) AS unit
$$;

CREATE FUNCTION "ORV".last_day(d timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(date_trunc('month', d) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d)) AS timestamp(0))
$$;

CREATE FUNCTION "ORV".add_months(d timestamp, n numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".in_range(CASE WHEN date_trunc('day', d) = date_trunc('day', "ORV".last_day(d))
                             THEN "ORV".last_day(d + make_interval(months => CAST(trunc(n) AS integer)))
                             ELSE d + make_interval(months => CAST(trunc(n) AS integer)) END)
$$;

-- Whole months when both days are the same day of the month or both are last days, else the
-- rest in 31sts of a month.
CREATE FUNCTION "ORV".months_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL
              WHEN EXTRACT(DAY FROM a) = EXTRACT(DAY FROM b)
                   OR (date_trunc('day', a) = date_trunc('day', "ORV".last_day(a))
                       AND date_trunc('day', b) = date_trunc('day', "ORV".last_day(b)))
                THEN CAST((EXTRACT(YEAR FROM a) - EXTRACT(YEAR FROM b)) * 12 + EXTRACT(MONTH FROM a) - EXTRACT(MONTH FROM b) AS numeric)
              ELSE CAST((EXTRACT(YEAR FROM a) - EXTRACT(YEAR FROM b)) * 12 + EXTRACT(MONTH FROM a) - EXTRACT(MONTH FROM b) AS numeric)
                   + (EXTRACT(DAY FROM a) - EXTRACT(DAY FROM b)) / 31
                   + (EXTRACT(EPOCH FROM (a - date_trunc('day', a))) - EXTRACT(EPOCH FROM (b - date_trunc('day', b)))) / 86400 / 31
         END
$$;

-- NEXT_DAY(d, day): the first day after d with that English name (or its first three letters).
CREATE FUNCTION "ORV".next_day(d timestamp, day text) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  names text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];
  want integer;
  u text := upper(btrim(day));
BEGIN
  IF d IS NULL OR day IS NULL THEN
    RETURN NULL;
  END IF;
  FOR i IN 1..7 LOOP
    IF names[i] = u OR (char_length(u) >= 3 AND left(names[i], char_length(u)) = u) THEN
      want := i - 1;
    END IF;
  END LOOP;
  IF want IS NULL THEN
    PERFORM "ORV".raise('ORA-01846: not a valid day of the week');
  END IF;
  RETURN CAST(d + ((want - CAST(EXTRACT(DOW FROM d) AS integer) + 6) % 7 + 1) * interval '1 day' AS timestamp(0));
END $$;
