-- Server-side access rules of a Microsoft SQL Server database whose accounts are database
-- users of their own (contained users), the counterpart of postgresql-security.sql.
--
-- NOT RUN ON A LIVE SQL SERVER: there is none on the development and CI machines. Every
-- batch was checked with two T-SQL parsers only (see README, "Preparing a server database").
--
-- Run once in the application database by a member of sysadmin, after sqlserver.sql and
-- sqlserver-additions.sql, stopping at the first error:
--     sqlcmd -b -d TOLVAN -i sqlserver-security.sql
-- Every batch can run again (after an upgrade too). Then give the first administrator a
-- password (an account holding "Ayarlar Girebilir"):
--     EXEC tavrelo.hesap_sifresi @kullanici_no = 1, @sifre = N'...';
--
-- Who is who:
--   db_owner members    everything, no rule applies (a workstation on the shared login)
--   tavrelo_kullanici   staff accounts (KULLANICILAR.TURU other than 'Firma')
--   tavrelo_firma       customer accounts (TURU = 'Firma'): their assigned firms only
--   tavrelo_kapi        the gate user: may only ask whether an account still waits for a login
-- An account's user is named exactly as KULLANICILAR.KULLANICI_ADI and carries the extended
-- property "tavrelo"; only such users are ever altered, renamed or dropped.

-- Users with passwords of their own live in the database (contained users).
IF NOT EXISTS (SELECT 1 FROM sys.configurations WHERE name = N'contained database authentication' AND value_in_use = 1)
BEGIN
    EXEC sp_configure N'contained database authentication', 1;
    RECONFIGURE;
END;
GO
IF (SELECT containment FROM sys.databases WHERE database_id = DB_ID()) = 0
    ALTER DATABASE CURRENT SET CONTAINMENT = PARTIAL;
GO

-- Login names become user names: one account per name, none longer than a user name may be.
IF EXISTS (SELECT KULLANICI_ADI FROM dbo.KULLANICILAR WHERE KULLANICI_ADI IS NOT NULL
           GROUP BY KULLANICI_ADI HAVING COUNT(*) > 1)
   OR EXISTS (SELECT 1 FROM dbo.KULLANICILAR WHERE LEN(KULLANICI_ADI) > 128)
BEGIN
    SELECT KULLANICI_ADI AS SUNUCU_GIRISI_OLAMAYAN_AD FROM dbo.KULLANICILAR
    WHERE KULLANICI_ADI IN (SELECT KULLANICI_ADI FROM dbo.KULLANICILAR GROUP BY KULLANICI_ADI HAVING COUNT(*) > 1)
       OR LEN(KULLANICI_ADI) > 128;
    THROW 50000, N'Aynı adla birden çok hesap ya da 128 karakterden uzun ad var; hesapları yeniden adlandırıp tekrar çalıştırın.', 1;
END;
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'UX_KULLANICILAR_KULLANICI_ADI'
                                           AND object_id = OBJECT_ID(N'dbo.KULLANICILAR'))
    CREATE UNIQUE INDEX UX_KULLANICILAR_KULLANICI_ADI ON dbo.KULLANICILAR (KULLANICI_ADI)
        WHERE KULLANICI_ADI IS NOT NULL;
GO

IF DATABASE_PRINCIPAL_ID(N'tavrelo_kullanici') IS NULL
    CREATE ROLE tavrelo_kullanici;
GO
IF DATABASE_PRINCIPAL_ID(N'tavrelo_firma') IS NULL
    CREATE ROLE tavrelo_firma;
GO
IF SCHEMA_ID(N'tavrelo') IS NULL
    EXEC (N'CREATE SCHEMA tavrelo AUTHORIZATION dbo');
GO

-- The gate user; its password is a setting: change it here and in the workstations.
IF DATABASE_PRINCIPAL_ID(N'tavrelo_kapi') IS NULL
    CREATE USER tavrelo_kapi WITH PASSWORD = N'tavrelo_kapi';
GO

-- The row policy is dropped first: the functions it binds cannot change under it.
DROP SECURITY POLICY IF EXISTS tavrelo.firma_filtresi;
GO

-- Who is calling ------------------------------------------------------------------------

-- Whether the caller's account holds exactly the value the program stores for a set flag.
CREATE OR ALTER FUNCTION tavrelo.yetki(@bayrak SYSNAME)
RETURNS BIT
AS
BEGIN
    DECLARE @deger NVARCHAR(50);
    SELECT @deger = CASE @bayrak
                        WHEN N'KAyarlar' THEN y.KAyarlar
                        WHEN N'KPuantajDuzenle' THEN y.KPuantajDuzenle
                        WHEN N'KPuantajSil' THEN y.KPuantajSil
                        WHEN N'KPuantajOnay' THEN y.KPuantajOnay
                        WHEN N'KPuantajOdemeOnay' THEN y.KPuantajOdemeOnay
                    END
    FROM dbo.KullaniciYetkileri AS y
    JOIN dbo.KULLANICILAR AS k ON y.KullaniciNo = CAST(k.KIMLIK AS NVARCHAR(50))
    WHERE k.KULLANICI_ADI = ORIGINAL_LOGIN();
    RETURN CASE WHEN @deger = N'Evet' THEN 1 ELSE 0 END;
END;
GO

-- Whether a user of that name is an account's user this script made.
CREATE OR ALTER FUNCTION tavrelo.bizim_kullanici(@ad SYSNAME)
RETURNS BIT
AS
BEGIN
    RETURN CASE WHEN EXISTS (SELECT 1 FROM sys.extended_properties
                             WHERE class = 4 AND name = N'tavrelo' AND major_id = DATABASE_PRINCIPAL_ID(@ad))
                THEN 1 ELSE 0 END;
END;
GO

-- Rows of the firms assigned to the caller; every row for anyone not a customer.
CREATE OR ALTER FUNCTION tavrelo.firma_satiri(@firma INT)
RETURNS TABLE
WITH SCHEMABINDING
AS
RETURN
    SELECT 1 AS izin
    WHERE IS_MEMBER(N'tavrelo_firma') = 0
       OR EXISTS (SELECT 1 FROM dbo.KullaniciFirmalar AS kf
                  JOIN dbo.KULLANICILAR AS k ON k.KIMLIK = kf.KullaniciNo
                  WHERE k.KULLANICI_ADI = USER_NAME() AND kf.FirmaNo = @firma);
GO
CREATE OR ALTER FUNCTION tavrelo.firma_metni_satiri(@firma NVARCHAR(50))
RETURNS TABLE
WITH SCHEMABINDING
AS
RETURN
    SELECT 1 AS izin
    WHERE IS_MEMBER(N'tavrelo_firma') = 0
       OR EXISTS (SELECT 1 FROM dbo.KullaniciFirmalar AS kf
                  JOIN dbo.KULLANICILAR AS k ON k.KIMLIK = kf.KullaniciNo
                  WHERE k.KULLANICI_ADI = USER_NAME() AND CAST(kf.FirmaNo AS NVARCHAR(50)) = @firma);
GO
-- A customer's own account, flags and firm assignments; everything for anyone else.
CREATE OR ALTER FUNCTION tavrelo.kendi_adi(@kullanici_adi NVARCHAR(255))
RETURNS TABLE
WITH SCHEMABINDING
AS
RETURN
    SELECT 1 AS izin
    WHERE IS_MEMBER(N'tavrelo_firma') = 0 OR @kullanici_adi = USER_NAME();
GO
CREATE OR ALTER FUNCTION tavrelo.kendi_hesabi(@kullanici_no INT)
RETURNS TABLE
WITH SCHEMABINDING
AS
RETURN
    SELECT 1 AS izin
    WHERE IS_MEMBER(N'tavrelo_firma') = 0
       OR EXISTS (SELECT 1 FROM dbo.KULLANICILAR AS k
                  WHERE k.KIMLIK = @kullanici_no AND k.KULLANICI_ADI = USER_NAME());
GO
CREATE OR ALTER FUNCTION tavrelo.kendi_yetkisi(@kullanici_no NVARCHAR(50))
RETURNS TABLE
WITH SCHEMABINDING
AS
RETURN
    SELECT 1 AS izin
    WHERE IS_MEMBER(N'tavrelo_firma') = 0
       OR EXISTS (SELECT 1 FROM dbo.KULLANICILAR AS k
                  WHERE CAST(k.KIMLIK AS NVARCHAR(50)) = @kullanici_no AND k.KULLANICI_ADI = USER_NAME());
GO

CREATE SECURITY POLICY tavrelo.firma_filtresi
    ADD FILTER PREDICATE tavrelo.firma_metni_satiri(FIRMA_KIMLIK) ON dbo.tPuantaj,
    ADD BLOCK PREDICATE tavrelo.firma_metni_satiri(FIRMA_KIMLIK) ON dbo.tPuantaj AFTER UPDATE,
    ADD FILTER PREDICATE tavrelo.firma_satiri(KIMLIK) ON dbo.FIRMALAR,
    ADD FILTER PREDICATE tavrelo.firma_satiri(FIRMA_KODU) ON dbo.PROJELER,
    ADD FILTER PREDICATE tavrelo.firma_satiri(FIRMA_KIMLIK) ON dbo.GUZERGAHLAR,
    ADD FILTER PREDICATE tavrelo.kendi_adi(KULLANICI_ADI) ON dbo.KULLANICILAR,
    ADD FILTER PREDICATE tavrelo.kendi_yetkisi(KullaniciNo) ON dbo.KullaniciYetkileri,
    ADD FILTER PREDICATE tavrelo.kendi_hesabi(KullaniciNo) ON dbo.KullaniciFirmalar
    WITH (STATE = ON);
GO

-- Accounts' users -----------------------------------------------------------------------

-- Puts an account's user in the role of its type.
CREATE OR ALTER PROCEDURE tavrelo.grubu_ayarla @ad SYSNAME, @turu NVARCHAR(255)
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @grup SYSNAME = CASE WHEN @turu = N'Firma' THEN N'tavrelo_firma' ELSE N'tavrelo_kullanici' END;
    DECLARE @oteki SYSNAME = CASE WHEN @turu = N'Firma' THEN N'tavrelo_kullanici' ELSE N'tavrelo_firma' END;
    DECLARE @sql NVARCHAR(MAX);
    IF IS_ROLEMEMBER(@oteki, @ad) = 1
    BEGIN
        SET @sql = N'ALTER ROLE ' + QUOTENAME(@oteki) + N' DROP MEMBER ' + QUOTENAME(@ad);
        EXEC sys.sp_executesql @sql;
    END;
    IF ISNULL(IS_ROLEMEMBER(@grup, @ad), 0) = 0
    BEGIN
        SET @sql = N'ALTER ROLE ' + QUOTENAME(@grup) + N' ADD MEMBER ' + QUOTENAME(@ad);
        EXEC sys.sp_executesql @sql;
    END;
END;
GO

-- Sets the password of an account's user, creating the user when it has none yet; the
-- caller needs "Ayarlar Girebilir" (the owner side needs nothing).
CREATE OR ALTER PROCEDURE tavrelo.hesap_sifresi @kullanici_no INT, @sifre NVARCHAR(128)
WITH EXECUTE AS OWNER
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @ad SYSNAME;
    DECLARE @turu NVARCHAR(255);
    DECLARE @sql NVARCHAR(MAX);
    IF EXISTS (SELECT 1 FROM dbo.KULLANICILAR WHERE KULLANICI_ADI = ORIGINAL_LOGIN())
       AND tavrelo.yetki(N'KAyarlar') = 0
        THROW 50001, N'Bu işlem için yetkiniz yoktur.', 1;
    IF @sifre IS NULL OR LEN(@sifre) < 8
        THROW 50002, N'Şifre en az 8 karakter olmalıdır.', 1;
    SELECT @ad = KULLANICI_ADI, @turu = TURU FROM dbo.KULLANICILAR WHERE KIMLIK = @kullanici_no;
    IF @ad IS NULL OR @ad = N''
        THROW 50003, N'Kullanıcı hesabı bulunamadı.', 1;
    IF DATABASE_PRINCIPAL_ID(@ad) IS NOT NULL AND tavrelo.bizim_kullanici(@ad) = 0
        THROW 50004, N'Veritabanında bu adla hesaba ait olmayan bir kullanıcı var.', 1;
    IF DATABASE_PRINCIPAL_ID(@ad) IS NULL
    BEGIN
        SET @sql = N'CREATE USER ' + QUOTENAME(@ad) + N' WITH PASSWORD = N'''
                 + REPLACE(@sifre, N'''', N'''''') + N'''';
        EXEC sys.sp_executesql @sql;
        EXEC sys.sp_addextendedproperty @name = N'tavrelo', @value = N'hesap', @level0type = N'USER', @level0name = @ad;
    END
    ELSE
    BEGIN
        SET @sql = N'ALTER USER ' + QUOTENAME(@ad) + N' WITH PASSWORD = N'''
                 + REPLACE(@sifre, N'''', N'''''') + N'''';
        EXEC sys.sp_executesql @sql;
    END;
    EXEC tavrelo.grubu_ayarla @ad = @ad, @turu = @turu;
END;
GO

-- Whether an account of that name exists and still waits for its user (as the owner: the
-- gate user itself sees no other user's properties).
CREATE OR ALTER FUNCTION tavrelo.giris_bekliyor(@ad SYSNAME)
RETURNS BIT
WITH EXECUTE AS OWNER
AS
BEGIN
    RETURN CASE WHEN EXISTS (SELECT 1 FROM dbo.KULLANICILAR WHERE KULLANICI_ADI = @ad)
                     AND tavrelo.bizim_kullanici(@ad) = 0
                THEN 1 ELSE 0 END;
END;
GO

-- Renaming an account renames its user, changing its type moves the user to the other
-- role, deleting the account drops the user.
CREATE OR ALTER TRIGGER dbo.tavrelo_hesap_kullanicisini_izle ON dbo.KULLANICILAR
WITH EXECUTE AS OWNER
AFTER UPDATE, DELETE
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @eski SYSNAME;
    DECLARE @yeni SYSNAME;
    DECLARE @turu NVARCHAR(255);
    DECLARE @sql NVARCHAR(MAX);
    DECLARE degisenler CURSOR LOCAL FAST_FORWARD FOR
        SELECT d.KULLANICI_ADI, i.KULLANICI_ADI, i.TURU
        FROM deleted AS d LEFT JOIN inserted AS i ON i.KIMLIK = d.KIMLIK;
    OPEN degisenler;
    FETCH NEXT FROM degisenler INTO @eski, @yeni, @turu;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        IF tavrelo.bizim_kullanici(@eski) = 1
        BEGIN
            IF @yeni IS NULL
                SET @sql = N'DROP USER ' + QUOTENAME(@eski);
            ELSE IF @yeni <> @eski
                SET @sql = N'ALTER USER ' + QUOTENAME(@eski) + N' WITH NAME = ' + QUOTENAME(@yeni);
            ELSE
                SET @sql = NULL;
            IF @sql IS NOT NULL
                EXEC sys.sp_executesql @sql;
            IF @yeni IS NOT NULL
                EXEC tavrelo.grubu_ayarla @ad = @yeni, @turu = @turu;
        END;
        FETCH NEXT FROM degisenler INTO @eski, @yeni, @turu;
    END;
    CLOSE degisenler;
    DEALLOCATE degisenler;
END;
GO

-- Accounts, their flags and their firms change only for a caller holding "Ayarlar Girebilir".
CREATE OR ALTER PROCEDURE tavrelo.ayarlar_yetkisi_gerekir
AS
BEGIN
    IF IS_MEMBER(N'db_owner') = 0 AND tavrelo.yetki(N'KAyarlar') = 0
        THROW 50001, N'Bu işlem için yetkiniz yoktur.', 1;
END;
GO
CREATE OR ALTER TRIGGER dbo.tavrelo_hesap_koruma ON dbo.KULLANICILAR
AFTER INSERT, UPDATE, DELETE
AS
    EXEC tavrelo.ayarlar_yetkisi_gerekir;
GO
CREATE OR ALTER TRIGGER dbo.tavrelo_yetki_koruma ON dbo.KullaniciYetkileri
AFTER INSERT, UPDATE, DELETE
AS
    EXEC tavrelo.ayarlar_yetkisi_gerekir;
GO
CREATE OR ALTER TRIGGER dbo.tavrelo_firma_atama_koruma ON dbo.KullaniciFirmalar
AFTER INSERT, UPDATE, DELETE
AS
    EXEC tavrelo.ayarlar_yetkisi_gerekir;
GO

-- Timesheet rows: deleting needs "Pauntaj Siler" (approved rows too); the approval marks
-- need "Puantaj Onaylar", the payment marks "Puantaj Ödeme Onay"; on an approved row
-- nothing but those marks changes; a customer edits day cells only with "Pauntaj Düzenler".
CREATE OR ALTER TRIGGER dbo.tavrelo_puantaj_koruma ON dbo.tPuantaj
AFTER UPDATE, DELETE
AS
BEGIN
    SET NOCOUNT ON;
    IF IS_MEMBER(N'db_owner') = 1
        RETURN;
    IF NOT EXISTS (SELECT 1 FROM inserted)
    BEGIN
        IF EXISTS (SELECT 1 FROM deleted) AND tavrelo.yetki(N'KPuantajSil') = 0
            THROW 50001, N'Bu işlem için yetkiniz yoktur.', 1;
        RETURN;
    END;
    IF EXISTS (SELECT 1 FROM inserted AS i JOIN deleted AS d ON d.PUANTAJ_KIMLIK = i.PUANTAJ_KIMLIK
               WHERE EXISTS (SELECT i.ONAYLANDI_MI, i.ONAYLAYAN, i.ONAY_TARIHI
                             EXCEPT SELECT d.ONAYLANDI_MI, d.ONAYLAYAN, d.ONAY_TARIHI))
       AND tavrelo.yetki(N'KPuantajOnay') = 0
        THROW 50001, N'Bu işlem için yetkiniz yoktur.', 1;
    IF EXISTS (SELECT 1 FROM inserted AS i JOIN deleted AS d ON d.PUANTAJ_KIMLIK = i.PUANTAJ_KIMLIK
               WHERE EXISTS (SELECT i.ODENDI_MI, i.ODEME_YAPAN, i.ODEME_TARIHI
                             EXCEPT SELECT d.ODENDI_MI, d.ODEME_YAPAN, d.ODEME_TARIHI))
       AND tavrelo.yetki(N'KPuantajOdemeOnay') = 0
        THROW 50001, N'Bu işlem için yetkiniz yoktur.', 1;
    IF EXISTS (
        SELECT 1 FROM inserted AS i JOIN deleted AS d ON d.PUANTAJ_KIMLIK = i.PUANTAJ_KIMLIK
        WHERE d.ONAYLANDI_MI = N'Evet' AND EXISTS (
            SELECT i.FIRMA_KIMLIK, i.FIRMA_ADI, i.PROJE_KIMLIK, i.PROJE_ADI, i.GUZERGAH_KIMLIK,
                   i.GUZERGAH, i.ARAC_PLAKA, i.ARAC_SAHIBI, i.DONEM_AY, i.DONEM_YIL, i.G1, i.G2,
                   i.G3, i.G4, i.G5, i.G6, i.G7, i.G8, i.G9, i.G10, i.G11, i.G12, i.G13, i.G14,
                   i.G15, i.G16, i.G17, i.G18, i.G19, i.G20, i.G21, i.G22, i.G23, i.G24, i.G25,
                   i.G26, i.G27, i.G28, i.G29, i.G30, i.G31, i.FIRMA_TUTAR, i.ARABACI_TUTAR,
                   i.ESKTRA_TOPLAM, i.ACIKLAMA, i.EKLEYEN, i.ISLEM_TARIHI
            EXCEPT SELECT d.FIRMA_KIMLIK, d.FIRMA_ADI, d.PROJE_KIMLIK, d.PROJE_ADI,
                   d.GUZERGAH_KIMLIK, d.GUZERGAH, d.ARAC_PLAKA, d.ARAC_SAHIBI, d.DONEM_AY,
                   d.DONEM_YIL, d.G1, d.G2, d.G3, d.G4, d.G5, d.G6, d.G7, d.G8, d.G9, d.G10, d.G11,
                   d.G12, d.G13, d.G14, d.G15, d.G16, d.G17, d.G18, d.G19, d.G20, d.G21, d.G22,
                   d.G23, d.G24, d.G25, d.G26, d.G27, d.G28, d.G29, d.G30, d.G31, d.FIRMA_TUTAR,
                   d.ARABACI_TUTAR, d.ESKTRA_TOPLAM, d.ACIKLAMA, d.EKLEYEN, d.ISLEM_TARIHI))
        THROW 50005, N'Onaylanmış puantaj satırında yalnız onay ve ödeme bilgileri değişebilir.', 1;
    IF IS_MEMBER(N'tavrelo_firma') = 1 AND tavrelo.yetki(N'KPuantajDuzenle') = 0
        THROW 50001, N'Bu işlem için yetkiniz yoktur.', 1;
END;
GO

-- Rights ----------------------------------------------------------------------------------

-- The version of these rules; its presence tells the program the database is prepared.
CREATE OR ALTER FUNCTION tavrelo.hazir()
RETURNS INT
AS
BEGIN
    RETURN 1;
END;
GO

GRANT EXECUTE ON tavrelo.hesap_sifresi TO tavrelo_kullanici, tavrelo_firma;
GRANT EXECUTE ON tavrelo.hazir TO tavrelo_kullanici, tavrelo_firma;
GRANT EXECUTE ON tavrelo.giris_bekliyor TO tavrelo_kapi;
GO

-- Staff: every business table; of the accounts, never the password column.
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.FIRMALAR TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.PROJELER TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.GUZERGAHLAR TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.ARACLAR TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.tPuantaj TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.NAKIT_HAREKET TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.KULLANICILAR TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.KullaniciYetkileri TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.KullaniciFirmalar TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.GIRIS_LOGLAR TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.FIRMA_BILGILERI TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.FIRMA_VERGI TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.FATURA_SIRA TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.E_FATURALAR TO tavrelo_kullanici;
GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.E_FATURA_SATIRLARI TO tavrelo_kullanici;
DENY SELECT ON dbo.KULLANICILAR (SIFRE) TO tavrelo_kullanici;
GO

-- Customers: firms, projects, the routes and timesheet rows without the owner's side
-- (owner price, vehicle owner), their own account, flags and firms; day cells and the
-- note of their rows; a login record. Nothing of vehicles, vouchers or invoices.
GRANT SELECT ON dbo.FIRMALAR TO tavrelo_firma;
GRANT SELECT ON dbo.PROJELER TO tavrelo_firma;
GRANT SELECT ON dbo.GUZERGAHLAR TO tavrelo_firma;
DENY SELECT ON dbo.GUZERGAHLAR (ARABACI, ARAC_SAHIBI) TO tavrelo_firma;
GRANT SELECT ON dbo.tPuantaj TO tavrelo_firma;
DENY SELECT ON dbo.tPuantaj (ARABACI_TUTAR, ARAC_SAHIBI) TO tavrelo_firma;
GRANT UPDATE ON dbo.tPuantaj (G1, G2, G3, G4, G5, G6, G7, G8, G9, G10, G11, G12, G13, G14, G15,
    G16, G17, G18, G19, G20, G21, G22, G23, G24, G25, G26, G27, G28, G29, G30, G31, ACIKLAMA) TO tavrelo_firma;
GRANT SELECT ON dbo.KULLANICILAR (KIMLIK, KULLANICI_ADI, TURU, GORUNEN_AD) TO tavrelo_firma;
DENY SELECT ON dbo.KULLANICILAR (SIFRE) TO tavrelo_firma;
GRANT SELECT ON dbo.KullaniciYetkileri TO tavrelo_firma;
GRANT SELECT ON dbo.KullaniciFirmalar TO tavrelo_firma;
GRANT INSERT ON dbo.GIRIS_LOGLAR TO tavrelo_firma;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.ARACLAR TO tavrelo_firma;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.NAKIT_HAREKET TO tavrelo_firma;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.FIRMA_BILGILERI TO tavrelo_firma;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.FIRMA_VERGI TO tavrelo_firma;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.FATURA_SIRA TO tavrelo_firma;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.E_FATURALAR TO tavrelo_firma;
DENY SELECT, INSERT, UPDATE, DELETE ON dbo.E_FATURA_SATIRLARI TO tavrelo_firma;
GO

-- Users made before this run follow their account's type again.
DECLARE @ad SYSNAME;
DECLARE @turu NVARCHAR(255);
DECLARE hesaplar CURSOR LOCAL FAST_FORWARD FOR
    SELECT KULLANICI_ADI, TURU FROM dbo.KULLANICILAR WHERE tavrelo.bizim_kullanici(KULLANICI_ADI) = 1;
OPEN hesaplar;
FETCH NEXT FROM hesaplar INTO @ad, @turu;
WHILE @@FETCH_STATUS = 0
BEGIN
    EXEC tavrelo.grubu_ayarla @ad = @ad, @turu = @turu;
    FETCH NEXT FROM hesaplar INTO @ad, @turu;
END;
CLOSE hesaplar;
DEALLOCATE hesaplar;
GO
